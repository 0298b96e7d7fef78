// SDL events through the real pump: a window on the offscreen driver (no X server needed),
// events pushed into SDL's queue, read back through Input and Application.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "support/EngineTest.h"
#include "support/TestWindow.h"

using namespace Engine;

namespace {

class InputSdlTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (const char* why = TestSupport::OpenTestWindow(320, 240)) GTEST_SKIP() << why;
    ASSERT_TRUE(InputSystem::Initialize(PlatformOptions{}));
    // A display server sends its own events when a window maps (pointer enter, motion,
    // focus); let them arrive and drop them so only the pushed events count.
    for (int i = 0; i < 3; ++i) {
      SDL_Delay(20);
      SDL_PumpEvents();
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
  }
  void TearDown() override {
    InputSystem::Shutdown();
    Platform::Shutdown();
    EngineTest::TearDown();
  }
  static void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  }
};

TEST_F(InputSdlTest, KeysByScancodeMouseFlippedToBottomLeftAndText) {
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.scancode = SDL_SCANCODE_W;
  Push(k);
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 10;
  m.button.y = 20;  // window coordinates: 20 px below the top
  Push(m);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  SDL_strlcpy(t.text.text, "\xC3\xA9t\xC3\xA9", sizeof(t.text.text));
  Push(t);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_GT(Input::GetAxis("Vertical"), 0.0f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_NEAR(Input::mousePosition().x, 10.5f, 1e-3f);
  EXPECT_NEAR(Input::mousePosition().y, 240.0f - 20.5f, 1e-3f);
  EXPECT_EQ(Input::inputString(), "\xC3\xA9t\xC3\xA9");
  // Key repeat is not a new press.
  k.key.repeat = 1;
  Push(k);
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
}

TEST_F(InputSdlTest, FingersBecomeTouchesInScreenPixels) {
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 3;
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.25f;
  Push(f);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_NEAR(Input::GetTouch(0).position.x, 80.0f, 1e-3f);
  EXPECT_NEAR(Input::GetTouch(0).position.y, 180.0f, 1e-3f);
}

TEST_F(InputSdlTest, WindowEventsReachTheApplication) {
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(w);
  Step();
  EXPECT_FALSE(Application::isFocused());
  w.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(w);
  Step();
  EXPECT_TRUE(Application::isFocused());
  SDL_Event q{};
  q.type = SDL_QUIT;
  Push(q);
  Step();
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(InputSdlTest, ResizingTheWindowChangesScreenSizeAndOrientation) {
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
  Screen::SetResolution(240, 400, false);
  Step();
  EXPECT_EQ(Screen::width(), 240);
  EXPECT_EQ(Screen::height(), 400);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
}

}  // namespace
