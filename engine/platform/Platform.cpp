/*
 * Owns the SDL window, its GL context and the event pump, all kept in one state object. Initialize
 * tries to open the window, records whether that worked, and registers frame hooks that poll
 * events and pace frames; Shutdown undoes this. A null window is what headless means throughout,
 * so a failed start and a requested headless run behave alike. Events pass through the built-in
 * handling for quit, window changes and fullscreen keys first, then go to the registered handlers.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Services.h"

namespace Engine::Platform {
namespace {

// The function and its user pointer together identify a registration. The user pointer is only
// passed back, never freed here.
struct Handler {
  EventHandler fn;
  void* user;
};

// The single instance behind all functions here. Window and context are both set or both null once
// OpenWindow returns, and sdlStarted tells Shutdown whether there are SDL subsystems to close.
struct State {
  bool initialized = false;
  PlatformOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool sdlStarted = false;
  std::vector<Handler> handlers;
  std::vector<Runtime::HookId> hooks;
};
State g;

// Reads the size in pixels, which on a high-DPI display can exceed the window size: a 1280x720
// window at scale 2 draws at 2560x1440.
void UpdateDrawableSize() {
  if (g.window == nullptr) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(g.window, &w, &h);
  Screen::SetSizeFromPlatform(w, h);
}

// Opens video, window and context in that order. Each failure undoes the earlier steps and leaves
// the window null, so the caller can carry on headless.
bool OpenWindow(const PlatformOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogWarning(std::string("SDL video init failed: ") + SDL_GetError());
    return false;
  }
  g.sdlStarted = true;
  // SDL applies these attributes when it creates the window and context, so they must all be set
  // before either exists.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Without an explicit request there is no stencil buffer, and the field of view needs one.
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  g.window =
      SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (g.window == nullptr) {
    Debug::LogWarning(std::string("Window creation failed: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    g.sdlStarted = false;
    return false;
  }
  g.gl = SDL_GL_CreateContext(g.window);
  if (g.gl == nullptr) {
    Debug::LogWarning(std::string("GL context creation failed: ") + SDL_GetError());
    SDL_DestroyWindow(g.window);
    g.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    g.sdlStarted = false;
    return false;
  }
  SDL_GL_MakeCurrent(g.window, g.gl);
  SDL_GL_SetSwapInterval(0);  // pacing is ours, so --fast really runs unthrottled
  float ddpi = 0.0f;
  // When the display cannot report its density, the value already in Screen is kept.
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(g.window), &ddpi, nullptr, nullptr) == 0) {
    Screen::SetDpiFromPlatform(ddpi);
  }
  Screen::SetFullScreenFromPlatform(o.fullscreen);
  // Replaces the requested size with the real one, which can differ in fullscreen or on a high-DPI
  // display.
  UpdateDrawableSize();
  SDL_StartTextInput();
  return true;
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    // SDL can send both events for one resize; each simply reads the current size again.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      UpdateDrawableSize();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Application::NotifyFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Application::NotifyFocus(false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      Application::NotifyPause(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      // SDL also sends this event when a maximized window returns to normal size, so a resume is
      // reported only if the application was paused.
      if (Application::isPaused()) Application::NotifyPause(false);
      break;
    default:
      break;
  }
}

}  // namespace

// Returns true even when the window fails to open, because the run then continues headless. A
// repeated call shuts down the previous state first, which also drops the event handlers, so they
// have to be added after this call.
bool Initialize(const PlatformOptions& options) {
  if (g.initialized) Shutdown();
  g.options = options;
  // Must come before OpenWindow, which overwrites this size with the drawable one; headless runs
  // keep the requested size.
  Screen::Reset(options.width, options.height);
  // Only the subsystems opened here are closed again: audio may hold SDL's audio part.
  if (!options.headless && !OpenWindow(options)) {
    Debug::LogWarning("No window could be opened; running headless");
  }
  // Stores the outcome rather than the request, so options() agrees with headless() after a failed
  // start.
  g.options.headless = g.window == nullptr;
  g.initialized = true;
  g.hooks.push_back(Runtime::AddHook(
      FramePhase::PollEvents, [] { PollEvents(); }, 0));
  if (options.pacing)
    g.hooks.push_back(Runtime::AddHook(
        FramePhase::EndOfFrame, [] { PaceFrame(); }, 1000));
  return true;
}

// Hooks go first so that no frame callback runs against a closed window, and the context is
// deleted before the window it belongs to. Every step checks or clears its own state, so a partial
// start can be undone as well. The stored options are left as they were.
void Shutdown() {
  for (auto id : g.hooks) Runtime::RemoveHook(id);
  g.hooks.clear();
  if (g.gl != nullptr) SDL_GL_DeleteContext(g.gl);
  if (g.window != nullptr) SDL_DestroyWindow(g.window);
  g.gl = nullptr;
  g.window = nullptr;
  if (g.sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  g.sdlStarted = false;
  g.handlers.clear();
  g.initialized = false;
  ResetServices();
}

bool initialized() {
  return g.initialized;
}
bool headless() {
  return g.window == nullptr;
}
const PlatformOptions& options() {
  return g.options;
}

void PollEvents() {
  if (!g.sdlStarted || g.window == nullptr) return;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    if (e.type == SDL_QUIT) {
      // Quit does not end the loop: the handlers still see this event, and the rest of the queue
      // is drained.
      Application::Quit(0);
    } else if (e.type == SDL_WINDOWEVENT) {
      HandleWindowEvent(e.window);
    } else if (e.type == SDL_APP_WILLENTERBACKGROUND) {
      Application::NotifyPause(true);
    } else if (e.type == SDL_APP_DIDENTERFOREGROUND) {
      Application::NotifyPause(false);
    } else if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      if (e.key.keysym.sym == SDLK_F11 || (alt && e.key.keysym.sym == SDLK_RETURN)) {
        Screen::set_fullScreen(!Screen::fullScreen());
      }
    }
    // Handlers may remove themselves; iterate by index over the live list.
    for (std::size_t i = 0; i < g.handlers.size(); ++i) g.handlers[i].fn(e, g.handlers[i].user);
  }
}

// Duplicates are not filtered: the same function and user pointer added twice is called twice per
// event.
void AddEventHandler(EventHandler handler, void* user) {
  g.handlers.push_back(Handler{handler, user});
}

// Removes the first match only, so each add needs its own remove. An unknown registration is
// ignored.
void RemoveEventHandler(EventHandler handler, void* user) {
  for (std::size_t i = 0; i < g.handlers.size(); ++i) {
    if (g.handlers[i].fn == handler && g.handlers[i].user == user) {
      g.handlers.erase(g.handlers.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

SDL_Window* window() {
  return g.window;
}
void* glContext() {
  return g.gl;
}
void* GetProcAddress(const char* name) {
  return SDL_GL_GetProcAddress(name);
}
void SwapWindow() {
  if (g.window != nullptr) SDL_GL_SwapWindow(g.window);
}

// Looks up glGetString at run time, so this code needs no GL header. The context must be current
// on the calling thread. A null answer becomes an empty string, because a std::string cannot be
// built from null.
std::string glVersion() {
  if (g.gl == nullptr) return {};
  using GetStringFn = const unsigned char* (*)(unsigned int);
  auto fn = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
  if (fn == nullptr) return {};
  const unsigned char* s = fn(0x1F02);  // GL_VERSION
  return s != nullptr ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace Engine::Platform
