// The demo screen set driven headless: loaded by name, walked through its buttons, rotated.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/ui-demo/UIDemoScene.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "src/ui/WidgetAccess.h"
#include "tests/src/ui/UITestScene.h"

namespace UIFrameworkTests {
namespace {

namespace Widgets = Packages::UIController::Widgets;

// Walks the demo scene through its screens by pressing buttons found by name and by changing the
// screen size. Each test starts from a freshly loaded scene whose controller instance is fetched
// once the load has had frames to run. Press and the rotations are followed by 20 frames, so the
// checks look at settled panels and not at running animations. Results are read in two ways: the
// names on the controller's state stack, and whether a panel can really be seen.
class DemoTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    UIDemo::RegisterScene();
    Engine::SceneManager::LoadScene(UIDemo::kSceneName);
    Step(20);
    controller = UIStateController::Instance();
    ASSERT_NE(controller, nullptr);
  }
  // The button must be on an active object, since Find sees no others. A failed ASSERT leaves only
  // this helper, so the calling test carries on with its next line.
  static void Press(const std::string& buttonName) {
    Engine::GameObject* go = Engine::GameObject::Find(buttonName);
    ASSERT_NE(go, nullptr) << buttonName;
    go->GetComponent<Engine::Button>()->Press();
    Step(20);
  }
  static UIPanel* Panel(const std::string& name) {
    // Inactive panels too (Find sees active objects only).
    for (UIPanel* p : Engine::FindObjectsOfType<UIPanel>(true))
      if (p->gameObject()->name() == name) return p;
    return nullptr;
  }
  // Being shown is not enough: a panel halfway through a fade, at alpha 0.5, counts as not
  // visible. A panel without a canvas group has no alpha to check.
  static bool Visible(const std::string& name) {
    UIPanel* p = Panel(name);
    if (p == nullptr || !IsShown(p)) return false;
    return p->canvasGroup == nullptr || Widgets::Alpha(p->canvasGroup.get()) > 0.99f;
  }

  UIStateController* controller = nullptr;
};

TEST_F(DemoTest, StartsOnHomeInPortrait) {
  EXPECT_THAT(StackNames(controller), ::testing::ElementsAre("Home"));
  EXPECT_TRUE(Visible("Home"));
  EXPECT_TRUE(Visible("StatusBar"));
  EXPECT_TRUE(Visible("PortraitHint"));
  EXPECT_FALSE(Visible("LandscapeSidebar"));
  ASSERT_NE(Panel("LandscapeSidebar"), nullptr);
  EXPECT_EQ(Panel("LandscapeSidebar")->state, UIPanel::PanelState::IsOpen);  // open, invisible
  EXPECT_FALSE(Visible("Settings"));
  EXPECT_FALSE(Visible("Dialog"));
}

TEST_F(DemoTest, ButtonsWalkTheStatesAndTheStatusBarStaysUp) {
  int statusRevealed = 0;
  // Added after the scene has settled, so the opening at startup is not counted.
  Panel("StatusBar")->Revealed.Add([&](UIPanel*) { ++statusRevealed; });
  Press("SettingsButton");
  EXPECT_THAT(StackNames(controller), ::testing::ElementsAre("Settings"));
  EXPECT_TRUE(Visible("Settings"));
  EXPECT_FALSE(Visible("Home"));
  // The screen is still portrait here, so the hint went away with the Home state and not through a
  // rotation.
  EXPECT_FALSE(Visible("PortraitHint"));
  Press("BackButton");
  EXPECT_THAT(StackNames(controller), ::testing::ElementsAre("Home"));
  EXPECT_TRUE(Visible("Home"));
  EXPECT_TRUE(Visible("StatusBar"));
  EXPECT_EQ(statusRevealed, 0);  // shared by both states: never reopened
}

TEST_F(DemoTest, DialogGoesOnTopAndOkClosesIt) {
  Press("DialogButton");
  // The stack is listed from the bottom up: the dialog is added above Home and does not replace
  // it.
  EXPECT_THAT(StackNames(controller), ::testing::ElementsAre("Home", "Dialog"));
  EXPECT_TRUE(Visible("Dialog"));
  EXPECT_TRUE(Visible("Home"));  // still shown below the dialog
  Press("OKButton");
  EXPECT_THAT(StackNames(controller), ::testing::ElementsAre("Home"));
  EXPECT_FALSE(Visible("Dialog"));
  EXPECT_TRUE(Visible("Home"));
}

TEST_F(DemoTest, RotatingSwapsTheOrientationPanels) {
  Engine::Screen::SetSizeFromPlatform(1920, 1080);
  Step(20);
  EXPECT_TRUE(Visible("LandscapeSidebar"));
  EXPECT_FALSE(Visible("PortraitHint"));
  auto* scaler = controller->GetComponent<Engine::CanvasScaler>();
  EXPECT_EQ(scaler->referenceResolution, Engine::Vector2(1920, 1080));
  // Turning back has to undo both effects, the swapped panels and the swapped reference
  // resolution.
  Engine::Screen::SetSizeFromPlatform(1080, 1920);
  Step(20);
  EXPECT_FALSE(Visible("LandscapeSidebar"));
  EXPECT_TRUE(Visible("PortraitHint"));
  EXPECT_EQ(scaler->referenceResolution, Engine::Vector2(1080, 1920));
}

}  // namespace
}  // namespace UIFrameworkTests
