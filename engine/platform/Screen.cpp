/*
 * Keeps the drawable size, DPI and fullscreen flag in file-level variables, so they can be read
 * with or without a window. A new size, whether requested through SetResolution or reported by the
 * platform, passes through SetSizeFromPlatform, which stores it before raising resized. Reset
 * writes the values directly and raises nothing.
 */
#include "engine/platform/Screen.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace Engine {
namespace {
int g_width = 1280;
int g_height = 720;
float g_dpi = 96.0f;
bool g_fullscreen = false;
}  // namespace

Event<int, int> Screen::resized;

int Screen::width() {
  return g_width;
}
int Screen::height() {
  return g_height;
}
float Screen::dpi() {
  return g_dpi;
}
bool Screen::fullScreen() {
  return g_fullscreen;
}

ScreenOrientation Screen::orientation() {
  // The test is strict, so a square 800x800 area counts as LandscapeLeft.
  return g_height > g_width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

void Screen::set_fullScreen(bool value) {
  SDL_Window* w = Platform::window();
  if (w == nullptr) {
    g_fullscreen = value;
    return;
  }
  // SDL returns non-zero on failure; the early return then leaves the flag at its previous value.
  if (SDL_SetWindowFullscreen(w, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Debug::LogWarning(std::string("Fullscreen switch failed: ") + SDL_GetError());
    return;
  }
  g_fullscreen = value;
}

void Screen::SetResolution(int width, int height, bool fullscreen) {
  if (width < 16 || height < 16 || width > 16384 || height > 16384) {
    Debug::LogError("Screen.SetResolution: size out of range");
    return;
  }
  SDL_Window* w = Platform::window();
  if (w == nullptr) {
    g_fullscreen = fullscreen;
    SetSizeFromPlatform(width, height);
    return;
  }
  set_fullScreen(fullscreen);
  // Desktop fullscreen takes the desktop's size, so the requested size applies only to a windowed
  // mode.
  if (!fullscreen) SDL_SetWindowSize(w, width, height);
  // The drawable size arrives with the resize event; read it now too for callers in this frame.
  int dw = width, dh = height;
  // Drawable pixels can differ from window units: on a display scaled by 2, an 800x600 window
  // gives 1600x1200.
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  SetSizeFromPlatform(dw, dh);
}

void Screen::SetSizeFromPlatform(int width, int height) {
  if (width <= 0 || height <= 0) return;  // minimised windows report zero
  // A later resize event repeating a size already stored stops here, so listeners run once per
  // change.
  if (width == g_width && height == g_height) return;
  g_width = width;
  g_height = height;
  resized.Invoke(width, height);
}

void Screen::SetDpiFromPlatform(float dpi) {
  if (dpi > 0.0f) g_dpi = dpi;
}
void Screen::SetFullScreenFromPlatform(bool value) {
  g_fullscreen = value;
}

void Screen::Reset(int width, int height) {
  g_width = width;
  g_height = height;
  g_dpi = 96.0f;
  g_fullscreen = false;
}

}  // namespace Engine
