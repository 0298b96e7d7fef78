/*
 * Gives the game a clipboard, a way to open web addresses and a share action built on the
 * clipboard. The presence of a window decides between the system clipboard and a local string,
 * while OpenURL asks headless() instead. Share goes through Clipboard::Set and stores its notice
 * before raising noticeShown, so listeners can already read it from lastNotice.
 */
#include "engine/platform/Services.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace Engine {
namespace {
std::string g_localClipboard;
std::string g_lastUrl;
std::string g_lastNotice;
// 1 << 20 is 1,048,576 and is compared with size(), so it counts bytes, not characters.
constexpr std::size_t kMaxClipboard = 1 << 20;

bool HasVideo() {
  return Platform::window() != nullptr;
}
}  // namespace

std::string Clipboard::Get() {
  if (!HasVideo()) return g_localClipboard;
  char* text = SDL_GetClipboardText();
  std::string out = text != nullptr ? text : "";
  // SDL allocates the returned text, so it must go back through SDL_free once it has been copied.
  SDL_free(text);
  return out;
}

void Clipboard::Set(const std::string& text) {
  if (text.size() > kMaxClipboard) {
    Debug::LogError("Clipboard text too long; not copied");
    return;
  }
  g_localClipboard = text;
  if (HasVideo() && SDL_SetClipboardText(text.c_str()) != 0) {
    Debug::LogWarning(std::string("Clipboard set failed: ") + SDL_GetError());
  }
}

namespace Platform {

Event<const std::string&> noticeShown;

bool OpenURL(const std::string& url) {
  const bool allowed = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("mailto:", 0) == 0;
  if (!allowed || url.size() > 4096) {
    Debug::LogError("OpenURL refused: " + url.substr(0, 200));
    return false;
  }
  // Recorded before the attempt, so lastOpenedURL also reports an accepted address that SDL then
  // fails to open.
  g_lastUrl = url;
  if (headless()) {
    Debug::Log("OpenURL (headless): " + url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Debug::LogWarning(std::string("OpenURL failed: ") + SDL_GetError());
    return false;
  }
  return true;
}

const std::string& lastOpenedURL() {
  return g_lastUrl;
}

void Share(const std::string& text, const std::string& title) {
  Clipboard::Set(text);
  g_lastNotice = (title.empty() ? std::string("Text") : title) + ": copied to clipboard";
  Debug::Log(g_lastNotice);
  noticeShown.Invoke(g_lastNotice);
}

const std::string& lastNotice() {
  return g_lastNotice;
}

void ResetServices() {
  g_localClipboard.clear();
  g_lastUrl.clear();
  g_lastNotice.clear();
}

}  // namespace Platform
}  // namespace Engine
