// The screen manager's orientation rule and single instance, and the components that follow it:
// AutoCanvasScale and CanvasHider.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "src/ui/AutoCanvasScale.h"
#include "src/ui/CanvasHider.h"
#include "src/ui/WidgetAccess.h"
#include "tests/src/ui/UITestScene.h"

namespace UIFrameworkTests {
namespace {

namespace Widgets = Packages::UIController::Widgets;

// Checks how the screen's shape becomes an orientation and how the screen manager, panels and
// canvas scaling react to it. The manager is a single instance created on request; it compares the
// screen size from frame to frame and raises a static event that listeners subscribe to. Tests
// therefore set the size, step a frame and read the result from the manager, a panel or the canvas
// scaler. Two tables hold the shape and scaling cases. The last test is separate and hides or
// shows scaled canvases through their canvas groups.
struct OrientationCase {
  const char* name;
  int width, height;
  ScreenOrientationMask expected;
};
void PrintTo(const OrientationCase& c, std::ostream* os) {
  *os << c.name;
}

class OrientationTable : public UITest, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(OrientationTable, ShapeDecidesTheOrientation) {
  const OrientationCase& c = GetParam();
  // The size is set before the first Instance call, so the manager is created with it and the
  // checks need no frame step.
  Engine::Screen::Reset(c.width, c.height);
  ScreenManager* m = ScreenManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->screenOrientationMask, c.expected);
  EXPECT_EQ(m->screenSize, Engine::Vector2Int(c.width, c.height));
}

// Only a width greater than the height counts as horizontal, so 800 by 800 falls to vertical.
INSTANTIATE_TEST_SUITE_P(
    Shapes, OrientationTable,
    ::testing::Values(OrientationCase{"Portrait", 1080, 1920, ScreenOrientationMask::Vertical},
                      OrientationCase{"Landscape", 1920, 1080, ScreenOrientationMask::Horizontal},
                      OrientationCase{"SquareIsVertical", 800, 800, ScreenOrientationMask::Vertical}),
    [](const ::testing::TestParamInfo<OrientationCase>& info) { return std::string(info.param.name); });

TEST_F(UITest, ManagerAnnouncesOnlySizeChanges) {
  int raised = 0;
  // Subscribed before the manager exists, because the first announcement is raised while Instance
  // creates it.
  ScreenManager::OrientationChanged.Add([&](ScreenManager*) { ++raised; });
  ScreenManager* m = ScreenManager::Instance();
  EXPECT_EQ(raised, 1);  // its first update always announces
  EXPECT_EQ(m->gameObject()->name(), "ScreenManager");
  Step(3);
  EXPECT_EQ(raised, 1);
  Engine::Screen::SetSizeFromPlatform(1080, 1800);  // same orientation, new size: still announced
  Step(1);
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(m->screenOrientationMask, ScreenOrientationMask::Vertical);
  Engine::Screen::SetSizeFromPlatform(1800, 1080);
  // Two frames after one change must still give a single announcement, 3 in total and not 4.
  Step(2);
  EXPECT_EQ(raised, 3);
  EXPECT_EQ(m->screenOrientationMask, ScreenOrientationMask::Horizontal);
}

TEST_F(UITest, SecondManagerDestroysItsOwnObjectAndTheFirstSurvivesLoads) {
  ScreenManager* first = ScreenManager::Instance();
  Engine::GameObject* extra = Engine::GameObject::Create("Extra");
  extra->AddComponent<ScreenManager>();
  Step(1);
  EXPECT_EQ(Engine::GameObject::Find("Extra"), nullptr);
  EXPECT_EQ(ScreenManager::Instance(), first);
  // Inactive objects are included, so a second manager that was merely switched off would be
  // noticed.
  EXPECT_EQ(Engine::FindObjectsOfType<ScreenManager>(true).size(), 1u);

  // The scene sets up nothing, so a manager found after the load must be the old one carried over.
  Engine::SceneManager::Register("Empty", [](Engine::Scene) {});
  Engine::SceneManager::LoadScene("Empty");
  Step(2);
  EXPECT_EQ(ScreenManager::Instance(), first);
  EXPECT_NE(Engine::GameObject::Find("ScreenManager"), nullptr);
}

// Panels ask the manager for the orientation; without one they take every orientation as
// valid. A destroyed manager must therefore be found or created again on the next request.
TEST_F(UITest, ADestroyedManagerIsCreatedAgainAndPanelsKeepCheckingTheOrientation) {
  ScreenManager* first = ScreenManager::Instance();
  // The id is saved because the pointer means nothing after the destruction: a new manager could
  // even be placed at the same address.
  const int firstId = first->GetInstanceID();
  Engine::Object::Destroy(first->gameObject());
  Step(1);

  UIPanel* wide = MakePanel(MakeCanvas(), "Wide");
  wide->orientationMask = ScreenOrientationMask::Horizontal;
  // Nothing has asked for the manager since it was destroyed, so this call has to bring it back
  // itself. Without one the panel would accept any orientation and return true.
  EXPECT_FALSE(wide->IsOrientationValid());  // portrait screen
  ScreenManager* again = ScreenManager::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->GetInstanceID(), firstId);
  EXPECT_EQ(again->gameObject()->name(), "ScreenManager");
  EXPECT_EQ(again->screenOrientationMask, ScreenOrientationMask::Vertical);
  EXPECT_EQ(Engine::FindObjectsOfType<ScreenManager>(true).size(), 1u);

  // And it keeps following the screen.
  Engine::Screen::SetSizeFromPlatform(1920, 1080);
  // The replacement has to notice the rotation by itself within one frame, after which the same
  // horizontal panel becomes valid.
  Step(1);
  EXPECT_TRUE(wide->IsOrientationValid());
}

struct ScaleCase {
  const char* name;
  int width, height;
  Engine::Vector2 reference;
  float match;
  float canvasShortSide;  // canvas units across the short side of the screen
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.name;
}

class AutoScaleTable : public UITest, public ::testing::WithParamInterface<ScaleCase> {};

// Whatever the screen's size, its short side should always span the same number of canvas units.
// The scaler is set up through activation alone, with no frame step before the checks.
TEST_P(AutoScaleTable, ShortSideIsTheReferenceShortSide) {
  const ScaleCase& c = GetParam();
  Engine::Screen::Reset(c.width, c.height);
  Engine::GameObject* canvas = MakeCanvas();
  auto* scaler = canvas->GetComponent<Engine::CanvasScaler>();
  scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
  canvas->AddComponent<UI::AutoCanvasScale>();
  canvas->SetActive(true);
  EXPECT_EQ(scaler->referenceResolution, c.reference);
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match);
  const float factor = scaler->ComputeScaleFactor(c.width, c.height);
  // SmallPortrait, for example: match 0 scales by width, 720 / 1080 gives a factor of about 0.667,
  // and 720 / 0.667 is 1080 units again. The tolerance of 0.5 absorbs floating-point rounding.
  EXPECT_NEAR(static_cast<float>(std::min(c.width, c.height)) / factor, c.canvasShortSide, 0.5f);
}

// Match is 1 (height) in landscape and 0 (width) in portrait, so it is the short side that sets
// the scale. WideLandscape shows this: its extra width leaves the factor at 1080 / 1080 = 1.
INSTANTIATE_TEST_SUITE_P(Screens, AutoScaleTable,
                         ::testing::Values(ScaleCase{"Landscape", 1920, 1080, {1920, 1080}, 1.0f, 1080.0f},
                                           ScaleCase{"Portrait", 1080, 1920, {1080, 1920}, 0.0f, 1080.0f},
                                           ScaleCase{"SmallPortrait", 720, 1600, {1080, 1920}, 0.0f, 1080.0f},
                                           ScaleCase{"WideLandscape", 2400, 1080, {1920, 1080}, 1.0f, 1080.0f}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST_F(UITest, AutoScaleFollowsRotationWhileEnabledOnly) {
  Engine::GameObject* canvas = MakeCanvas();
  auto* scaler = canvas->GetComponent<Engine::CanvasScaler>();
  auto* autoScale = canvas->AddComponent<UI::AutoCanvasScale>();
  // The reference is given in landscape form and swapped for portrait, so the portrait screen this
  // test starts with yields 900 by 1600.
  autoScale->referenceResolution = {1600, 900};
  canvas->SetActive(true);
  EXPECT_EQ(scaler->referenceResolution, Engine::Vector2(900, 1600));
  Engine::Screen::SetSizeFromPlatform(1920, 1080);
  Step(1);
  EXPECT_EQ(scaler->referenceResolution, Engine::Vector2(1600, 900));
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1.0f);
  autoScale->set_enabled(false);
  Engine::Screen::SetSizeFromPlatform(1080, 1920);
  // While disabled the component misses this rotation, so the scaler keeps its landscape values on
  // a portrait screen.
  Step(1);
  EXPECT_EQ(scaler->referenceResolution, Engine::Vector2(1600, 900));
  autoScale->set_enabled(true);  // applies the current orientation at once
  EXPECT_EQ(scaler->referenceResolution, Engine::Vector2(900, 1600));
}

TEST_F(UITest, CanvasHiderFlipsEveryScaledCanvas) {
  Engine::GameObject* a = MakeCanvas(1.0f, "A");
  Engine::GameObject* b = MakeCanvas(1.0f, "B");
  // B brings its own canvas group and A has none, which covers both ways: the hider must reuse an
  // existing group and add a missing one.
  auto* existing = b->AddComponent<Engine::CanvasGroup>();
  existing->interactable = false;
  a->SetActive(true);
  b->SetActive(true);
  // The hider sits on an object outside both canvases, which shows that it looks for scaled
  // canvases in the whole scene. Its own object has no scaler and must not be given a group.
  Engine::GameObject* plain = Engine::GameObject::Create("NoScaler");
  auto* hider = plain->AddComponent<Packages::UIController::CanvasHider>();
  hider->OnClick();
  EXPECT_TRUE(hider->isHidden);
  ASSERT_NE(Widgets::CanvasGroupOf(a), nullptr);
  EXPECT_FLOAT_EQ(Widgets::Alpha(Widgets::CanvasGroupOf(a)), 0.0f);
  EXPECT_EQ(Widgets::CanvasGroupOf(b), existing);
  EXPECT_FLOAT_EQ(existing->alpha(), 0.0f);
  EXPECT_FALSE(existing->interactable);  // untouched
  EXPECT_EQ(Widgets::CanvasGroupOf(plain), nullptr);
  // The second click undoes the first, through the group that was added to A as well as the one B
  // already had.
  hider->OnClick();
  EXPECT_FALSE(hider->isHidden);
  EXPECT_FLOAT_EQ(Widgets::Alpha(Widgets::CanvasGroupOf(a)), 1.0f);
  EXPECT_FLOAT_EQ(existing->alpha(), 1.0f);
}

}  // namespace
}  // namespace UIFrameworkTests
