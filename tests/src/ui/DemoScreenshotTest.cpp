// Real GL frames of the demo screen set in portrait and landscape, with and without the dialog.
// Opens an SDL window on the offscreen driver when no X display is set; skips cleanly when no
// window or GL context can be made. Each frame is also written as a PNG next to the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/ui-demo/UIDemoScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/Overlay.h"
#include "engine/ui/Button.h"
#include "src/ui/UIStateController.h"
#include "support/EngineTest.h"
#include "support/TestWindow.h"

namespace UIFrameworkTests {
namespace {

using Engine::Color;
using Engine::Color32;

// A point (pixels from the bottom-left) and the colour expected there with Home up.
struct Probe {
  int x, y;
  Color color;
  const char* what;
};

struct Orientation {
  const char* name;
  int width, height;
  std::vector<Probe> home;
};

// Canvas scale 0.5 in both: the short side is 1080 canvas units over 540 pixels.
const Orientation kPortrait{"portrait",
                            540,
                            960,
                            {{20, 600, UIDemo::Colors::home, "home"},
                             {20, 940, UIDemo::Colors::statusBar, "status bar"},
                             {20, 30, UIDemo::Colors::portraitHint, "portrait strip"},
                             {150, 600, UIDemo::Colors::home, "no landscape bar"}}};
const Orientation kLandscape{"landscape",
                             960,
                             540,
                             {{700, 400, UIDemo::Colors::home, "home"},
                              {900, 525, UIDemo::Colors::statusBar, "status bar"},
                              {40, 100, UIDemo::Colors::landscapeSidebar, "landscape bar"},
                              {600, 20, UIDemo::Colors::home, "no portrait strip"}}};

// The shade (black at 55 %) over a colour.
Color Shaded(const Color& c) {
  const float keep = 1.0f - UIDemo::Colors::dialogShade.a;
  return Color(c.r * keep, c.g * keep, c.b * keep, 1.0f);
}

// One window for the whole run, rotated by resizing it: the game sees the new size the way a
// phone's rotation reaches it. The window opens square at the larger side, because the offscreen
// driver keeps the drawing surface it was created with: both shapes must fit inside it.
class DemoScreenshot : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (const char* why = TestSupport::OpenTestGL(kPortrait.height, kPortrait.height)) GTEST_SKIP() << why;
    UIDemo::RegisterScene();
    Engine::SceneManager::LoadScene(UIDemo::kSceneName);
  }
  void TearDown() override {
    Engine::Graphics::Shutdown();
    Engine::Platform::Shutdown();
    EngineTest::TearDown();
  }
  // Frames until every open and close animation is over, each one drawn.
  void Settle(int frames = 25) {
    for (int i = 0; i < frames; ++i) {
      Engine::Overlay::Clear();
      Step(1);
      Engine::Graphics::RenderFrame(false);
    }
    ASSERT_TRUE(Engine::Graphics::ReadScreenPixels(pixels, w, h));
  }
  Color32 At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  }
  void ExpectColor(int x, int y, const Color& expected, const char* what) const {
    const Color32 got = At(x, y);
    const Color32 want = Color32::FromColor(expected);
    const auto near = [](int a, int b) { return std::abs(a - b) <= 10; };
    EXPECT_TRUE(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b))
        << what << " at (" << x << ", " << y << "): got " << int(got.r) << "," << int(got.g) << "," << int(got.b)
        << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
  }
  void Save(const std::string& name) const {
    const std::string path = "ui-demo-" + name + ".png";
    EXPECT_TRUE(Engine::WritePng(path, pixels, w, h)) << path;
  }
  static void Press(const char* button) {
    Engine::GameObject* go = Engine::GameObject::Find(button);
    ASSERT_NE(go, nullptr) << button;
    go->GetComponent<Engine::Button>()->Press();
  }
  void CheckOrientation(const Orientation& o) {
    SCOPED_TRACE(o.name);
    Settle();
    ASSERT_EQ(w, o.width);
    ASSERT_EQ(h, o.height);
    Save(o.name);
    for (const Probe& p : o.home) ExpectColor(p.x, p.y, p.color, p.what);

    Press("DialogButton");
    Settle();
    Save(std::string(o.name) + "-dialog");
    // The box sits in the middle (860 x 560 canvas units, half that in pixels); left of its label.
    ExpectColor(w / 2 - 180, h / 2 + 100, UIDemo::Colors::dialogBox, "dialog box");
    const Probe& first = o.home.front();
    ExpectColor(first.x, first.y, Shaded(first.color), "home through the shade");

    Press("OKButton");
    Settle();
    ExpectColor(first.x, first.y, first.color, "home after the dialog");
  }

  std::vector<Color32> pixels;
  int w = 0, h = 0;
};

TEST_F(DemoScreenshot, BothOrientationsWithAndWithoutTheDialog) {
  Engine::Screen::SetResolution(kPortrait.width, kPortrait.height, false);
  CheckOrientation(kPortrait);
  Engine::Screen::SetResolution(kLandscape.width, kLandscape.height, false);
  CheckOrientation(kLandscape);
}

}  // namespace
}  // namespace UIFrameworkTests
