#pragma once
// Frame tests open a real window: under Xvfb when there is a display, else with SDL's offscreen
// driver (no X server needed). Each returns why it could not, or null once it is open; the test
// then skips with that reason: `if (const char* why = OpenTestGL(320, 240)) GTEST_SKIP() << why;`
#include <cstdlib>

#include "engine/platform/Platform.h"
#include "engine/render/Graphics.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace TestSupport {

// Mesa's drivers leak a little at exit from code that is unloaded by then, so nothing can be
// suppressed by name: a test process that opens a window stops leak tracking for itself; every
// other sanitizer check stays on.
inline void IgnoreDriverLeaks() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
}

inline const char* OpenTestWindow(int width, int height) {
  IgnoreDriverLeaks();
  if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Engine::PlatformOptions o;
  o.headless = false;
  o.width = width;
  o.height = height;
  o.pacing = false;
  Engine::Platform::Initialize(o);
  return Engine::Platform::headless() ? "no window could be opened" : nullptr;
}

inline const char* OpenTestGL(int width, int height) {
  if (const char* why = OpenTestWindow(width, height)) return why;
  Engine::Graphics::Initialize();
  return Engine::Graphics::isNull() ? "no GL 3.3 context" : nullptr;
}

}  // namespace TestSupport
