// Panels: open/close idempotence, slide and grow lengths in canvas units, the delayed
// deactivation in real time, orientation masks, hidePanels, child panels, reveal animators and
// a panel reopened while its deactivation is pending.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/tween/Tween.h"
#include "src/ui/WidgetAccess.h"
#include "tests/src/ui/UITestScene.h"

namespace UIFrameworkTests {
namespace {

namespace Widgets = Packages::UIController::Widgets;

// A controller on a canvas of scale 2 over a 1080 x 1920 portrait screen: 540 x 960 canvas units.
class PanelTest : public UITest {
 protected:
  // The canvas goes active while it has no panels. MakePanel then adds each panel with its object
  // inactive, so a panel stays in state Undefined until a test opens it or activates its object.
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas(2.0f);
    controller = AddController(canvas);
    canvas->SetActive(true);
  }
  // Pos and Size read through p->rect, so the tests call them only after the panel has been
  // opened.
  static Engine::Vector2 Pos(const UIPanel* p) { return Widgets::AnchoredPosition(p->rect.get()); }
  static Engine::Vector2 Size(const UIPanel* p) { return Widgets::SizeDelta(p->rect.get()); }

  Engine::GameObject* canvas = nullptr;
  UIStateController* controller = nullptr;
};

// Each call is made twice within one frame and its event still counts once, so the panel's state
// decides, not the progress of an animation. No reveal animators are set, so Revealed is raised
// inside Open itself.
TEST_F(PanelTest, OpenOnOpenAndCloseOnClosedDoNothing) {
  UIPanel* p = MakePanel(canvas, "P");
  p->Open();
  p->Open();
  EXPECT_EQ(revealed["P"], 1);
  p->Close();
  p->Close();
  EXPECT_EQ(closed["P"], 1);
  EXPECT_EQ(p->state, UIPanel::PanelState::IsClosed);
}

// Both positions are offsets from the resting place (0, 0). One screen is 1080 / 2 = 540 units
// wide and 1920 / 2 = 960 units high, and up is positive.
struct SlideCase {
  const char* name;
  AnimationType type;
  Engine::Vector2 openFrom;  // anchored position when the open slide starts
  Engine::Vector2 closeTo;   // where the close slide ends
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const SlideCase& c, std::ostream* os) {
  *os << c.name;
}

class SlideTable : public PanelTest, public ::testing::WithParamInterface<SlideCase> {};

// MakePanel sets animationTime to 0.25 s and a frame lasts 0.02 s. The first 0.12 s is 6 frames,
// about half way; 0.14 s more makes 13 frames or 0.26 s, just past the end.
TEST_P(SlideTable, StartsOneScreenAwayInCanvasUnitsAndArrivesAfterAnimationTime) {
  const SlideCase& c = GetParam();
  UIPanel* p = MakePanel(canvas, "P");
  p->onOpen = c.type;
  p->onClose = c.type;
  p->Open();
  EXPECT_FLOAT_EQ(Pos(p).x, c.openFrom.x);
  EXPECT_FLOAT_EQ(Pos(p).y, c.openFrom.y);
  Seconds(0.12f);
  // The length is compared instead of x or y, so that one check serves the horizontal and the
  // vertical cases alike.
  EXPECT_GT(glm::length(Pos(p)), 1.0f);  // still on its way
  EXPECT_LT(glm::length(Pos(p)), glm::length(c.openFrom));
  Seconds(0.14f);
  EXPECT_NEAR(Pos(p).x, 0.0f, 1e-3f);
  EXPECT_NEAR(Pos(p).y, 0.0f, 1e-3f);

  p->Close();
  // 15 frames or 0.3 s cover the 0.25 s slide and also the deactivation that follows it.
  Seconds(0.3f);
  EXPECT_NEAR(Pos(p).x, c.closeTo.x, 1e-3f);
  EXPECT_NEAR(Pos(p).y, c.closeTo.y, 1e-3f);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

// Each row uses one type for both directions, so a panel leaves by the side it came from. The
// names become part of the test names and must therefore be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Sides, SlideTable,
                         ::testing::Values(SlideCase{"Left", AnimationType::Left, {-540, 0}, {-540, 0}},
                                           SlideCase{"Right", AnimationType::Right, {540, 0}, {540, 0}},
                                           SlideCase{"Top", AnimationType::Top, {0, 960}, {0, 960}},
                                           SlideCase{"Down", AnimationType::Down, {0, -960}, {0, -960}}),
                         [](const ::testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

// MakePanel stretches the rect, so a size delta of 0 is the resting size. Opening starts at half a
// screen, 540 / 2 = 270 by 960 / 2 = 480, and closing ends at a quarter, 135 by 240.
TEST_F(PanelTest, MiddleGrowsFromHalfAndShrinksToAQuarterOfTheScreen) {
  UIPanel* p = MakePanel(canvas, "P");
  p->onOpen = AnimationType::Middle;
  p->onClose = AnimationType::Middle;
  // An offset other than zero gives the recentring check after Close something to detect. The rect
  // comes from the object because the panel has not been opened yet.
  Widgets::SetAnchoredPosition(p->gameObject()->GetComponent<Engine::RectTransform>(), {30, 40});
  p->Open();
  EXPECT_FLOAT_EQ(Size(p).x, 270.0f);
  EXPECT_FLOAT_EQ(Size(p).y, 480.0f);
  Seconds(0.26f);
  EXPECT_NEAR(Size(p).x, 0.0f, 1e-3f);
  EXPECT_NEAR(Size(p).y, 0.0f, 1e-3f);
  p->Close();
  EXPECT_FLOAT_EQ(Pos(p).x, 0.0f);  // recentred at once
  EXPECT_FLOAT_EQ(Pos(p).y, 0.0f);
  Seconds(0.26f);
  EXPECT_NEAR(Size(p).x, 135.0f, 1e-3f);
  EXPECT_NEAR(Size(p).y, 240.0f, 1e-3f);
}

// The panel ends up open but still at x = 540, one screen to the right, because an open animation
// of None does not move it back to 0.
TEST_F(PanelTest, ReopeningCompletesARunningSlideFirst) {
  UIPanel* p = MakePanel(canvas, "P");
  p->onOpen = AnimationType::None;
  p->onClose = AnimationType::Right;
  p->Open();
  p->Close();
  Seconds(0.1f);
  // This guards the premise: 5 frames are 0.1 s of a 0.25 s slide. Had the slide already ended,
  // the check after Open would prove nothing.
  ASSERT_TRUE(Widgets::IsTweening(p->rect.get()));
  p->Open();  // the close slide jumps to its end; None adds no slide of its own
  EXPECT_FALSE(Widgets::IsTweening(p->rect.get()));
  EXPECT_FLOAT_EQ(Pos(p).x, 540.0f);
}

// The two times bracket the moment of deactivation. For Down, 0.2 s is 10 frames and 0.28 s is 14,
// on either side of 0.25 s; for None they are 0 frames and 1 frame.
struct DeactivationCase {
  const char* name;
  AnimationType onClose;
  float timeScale;
  float stillActiveAt;  // seconds after Close
  float inactiveAt;
};
void PrintTo(const DeactivationCase& c, std::ostream* os) {
  *os << c.name;
}

class DeactivationTable : public PanelTest, public ::testing::WithParamInterface<DeactivationCase> {};

TEST_P(DeactivationTable, ObjectGoesAfterTheCloseAnimationInRealTime) {
  const DeactivationCase& c = GetParam();
  UIPanel* p = MakePanel(canvas, "P");
  p->onOpen = AnimationType::None;
  p->onClose = c.onClose;
  p->Open();
  Step(1);
  // The scale changes after the panel has opened, so only the close runs under it. At 0 scaled
  // time stands still, and the object can go inactive only if the delay counts real time.
  Engine::Time::set_timeScale(c.timeScale);
  p->Close();
  EXPECT_EQ(closed["P"], 1);  // raised at once
  EXPECT_EQ(p->state, UIPanel::PanelState::IsClosed);
  // The delay runs as a routine of the controller, not of the panel; a nonzero id shows that it
  // has been started.
  EXPECT_EQ(controller->closeRoutine.id != 0, true);
  Seconds(c.stillActiveAt);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  // Only the remainder is stepped: 0.28 - 0.2 = 0.08 s is 4 frames, 14 in all since Close.
  Seconds(c.inactiveAt - c.stillActiveAt);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(p->state, UIPanel::PanelState::IsClosed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeactivationTable,
    ::testing::Values(DeactivationCase{"NoneNextFrame", AnimationType::None, 1.0f, 0.0f, 0.02f},
                      DeactivationCase{"DownAfterAnimationTime", AnimationType::Down, 1.0f, 0.2f, 0.28f},
                      DeactivationCase{"DownWhilePaused", AnimationType::Down, 0.0f, 0.2f, 0.28f},
                      DeactivationCase{"NoneWhilePaused", AnimationType::None, 0.0f, 0.0f, 0.02f}),
    [](const ::testing::TestParamInfo<DeactivationCase>& info) { return std::string(info.param.name); });

// State B has no panels, so switching to it closes p through the controller. The scale drops to 0
// just before that switch, and 6 + 8 = 14 frames or 0.28 s then cover the whole slide and the
// deactivation.
TEST_F(PanelTest, PausedGameStillSlidesAndClosesThroughTheController) {
  UIPanel* p = MakePanel(canvas, "P");
  p->onClose = AnimationType::Left;
  AddState(controller, "A", {p});
  AddState(controller, "B", {});
  controller->SetState("A");
  Engine::Time::set_timeScale(0.0f);
  controller->SetState("B");
  Seconds(0.12f);
  EXPECT_LT(Pos(p).x, -10.0f);  // moving in real time
  Seconds(0.16f);
  EXPECT_FLOAT_EQ(Pos(p).x, -540.0f);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

// The delayed deactivation is a routine of the controller, and this canvas has none to run it. The
// state still changes at once, and 0.5 s is twice the animation time, so the object is not merely
// late.
TEST_F(PanelTest, WithoutAControllerTheObjectStaysActive) {
  Engine::GameObject* bare = MakeCanvas(1.0f, "Bare");
  bare->SetActive(true);
  UIPanel* p = MakePanel(bare, "P");
  p->Open();
  p->Close();
  Seconds(0.5f);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_EQ(p->state, UIPanel::PanelState::IsClosed);
}

struct ReopenCase {
  const char* name;
  AnimationType onClose;
  float reopenAfter;  // seconds after Close, before the delay ran out
};
void PrintTo(const ReopenCase& c, std::ostream* os) {
  *os << c.name;
}

class ReopenTable : public PanelTest, public ::testing::WithParamInterface<ReopenCase> {};

// A panel reopened while its delayed deactivation is pending stays open and active.
TEST_P(ReopenTable, QuicklyReopenedPanelStaysOpen) {
  const ReopenCase& c = GetParam();
  UIPanel* p = MakePanel(canvas, "P");
  p->onClose = c.onClose;
  p->Open();
  Step(1);
  p->Close();
  Seconds(c.reopenAfter);
  p->Open();
  EXPECT_EQ(revealed["P"], 2);
  // A deactivation left over from the first Close would strike within these 30 frames, since 0.6 s
  // is more than twice the 0.25 s delay.
  Seconds(0.6f);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_EQ(p->state, UIPanel::PanelState::IsOpen);

  // Closing again still deactivates, on the new close's own delay.
  p->Close();
  Seconds(0.3f);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(p->state, UIPanel::PanelState::IsClosed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReopenTable,
                         ::testing::Values(ReopenCase{"SameFrameNone", AnimationType::None, 0.0f},
                                           ReopenCase{"SameFrameDown", AnimationType::Down, 0.0f},
                                           ReopenCase{"MidSlide", AnimationType::Down, 0.14f}),
                         [](const ::testing::TestParamInfo<ReopenCase>& info) { return std::string(info.param.name); });

// Timeline from the first Close: its delay would end at 0.25 s. The second Close comes at 0.16 s,
// so its delay ends at 0.41 s. The checks at 0.32 s and 0.44 s fall on either side of that.
TEST_F(PanelTest, CloseOpenCloseEndsClosedAtTheLatestDelay) {
  UIPanel* p = MakePanel(canvas, "P");
  p->onClose = AnimationType::Down;
  p->Open();
  p->Close();
  Seconds(0.16f);
  p->Open();
  p->Close();
  Seconds(0.16f);  // the first delay has run out, the second has not
  EXPECT_TRUE(p->gameObject()->activeSelf());
  Seconds(0.12f);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(PanelTest, OpeningClosesHidePanels) {
  UIPanel* a = MakePanel(canvas, "A");
  UIPanel* b = MakePanel(canvas, "B");
  UIPanel* c = MakePanel(canvas, "C");
  a->hidePanels = {Engine::Ref<UIPanel>(b), Engine::Ref<UIPanel>(c)};
  b->Open();
  a->Open();
  EXPECT_EQ(closed["B"], 1);
  EXPECT_EQ(closed["C"], 1);  // never opened: Close still runs once (Undefined is not closed)
  // Neither hidden panel sets onClose, and 5 frames are less than the 0.25 s animation time, so
  // this holds only while the default close does not wait for an animation.
  Seconds(0.1f);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_TRUE(IsShown(a));
}

TEST_F(PanelTest, OpeningOpensActiveChildPanelsOnly) {
  UIPanel* parent = MakePanel(canvas, "Parent");
  // The children are built by hand because MakePanel would make both objects inactive. Parent's
  // object is still inactive here, so neither child can wake before Open.
  Engine::GameObject* activeChild = Engine::GameObject::Create("Active", parent->transform());
  Engine::RectTransform::Of(activeChild);
  Engine::GameObject* inactiveChild = Engine::GameObject::Create("Inactive", parent->transform());
  Engine::RectTransform::Of(inactiveChild);
  inactiveChild->SetActive(false);
  UIPanel* a = activeChild->AddComponent<UIPanel>();
  UIPanel* i = inactiveChild->AddComponent<UIPanel>();
  parent->Open();
  EXPECT_EQ(a->state, UIPanel::PanelState::IsOpen);
  EXPECT_EQ(i->state, UIPanel::PanelState::Undefined);
  EXPECT_EQ(a->parent.get(), parent);
  EXPECT_EQ(parent->parent.get(), nullptr);
}

// A panel holds its canvas and its parent panel by handle: moved out from under them and outliving
// them, it reads them as gone (scale 1, no parent) instead of reaching freed objects.
TEST_F(PanelTest, APanelThatOutlivesItsCanvasAndParentPanelSeesThemGone) {
  UIPanel* parent = MakePanel(canvas, "Parent");
  Engine::GameObject* childObject = Engine::GameObject::Create("Child", parent->transform());
  Engine::RectTransform::Of(childObject);
  UIPanel* child = childObject->AddComponent<UIPanel>();
  parent->Open();
  ASSERT_EQ(child->parent.get(), parent);
  ASSERT_FLOAT_EQ(child->CanvasScale().x, 2.0f);
  // Destroying an object takes everything below it along, so the child has to leave the hierarchy
  // first to survive the canvas.
  childObject->transform()->SetParent(nullptr);
  Engine::Object::DestroyImmediate(canvas);
  canvas = nullptr;
  EXPECT_EQ(child->parent.get(), nullptr);
  EXPECT_EQ(child->canvasRect.get(), nullptr);
  EXPECT_FLOAT_EQ(child->CanvasScale().x, 1.0f);
  EXPECT_FLOAT_EQ(child->CanvasScale().y, 1.0f);
  // The child is now a root of its own and no longer goes with the canvas, so the test destroys it
  // itself.
  Engine::Object::DestroyImmediate(childObject);
}

// Activating the object is a second way to open a panel. Open activates the object too and so
// passes through the same enabling step, yet Revealed must still be raised once.
TEST_F(PanelTest, EnablingAPanelThatIsNotOpenOpensIt) {
  UIPanel* p = MakePanel(canvas, "P");
  p->gameObject()->SetActive(true);
  EXPECT_EQ(p->state, UIPanel::PanelState::IsOpen);
  EXPECT_EQ(revealed["P"], 1);
}

// Keeps the callback instead of calling it, so a test decides when the animation ends and in which
// order several of them do.
struct FakeReveal : Packages::UIController::IRevealAnimator {
  void Reveal(std::function<void(IRevealAnimator*)> callback) override { pending = std::move(callback); }
  void Finish() {
    // The callback is moved out and pending cleared before the call, so a Reveal started from
    // inside the callback is not wiped afterwards. A second Finish finds nothing and does nothing.
    auto cb = std::move(pending);
    pending = nullptr;
    if (cb) cb(this);
  }
  std::function<void(IRevealAnimator*)> pending;
};

TEST_F(PanelTest, RevealedWaitsForEveryRevealAnimator) {
  UIPanel* p = MakePanel(canvas, "P");
  FakeReveal r1, r2;
  p->revealAnimators = {&r1, &r2};
  p->Open();
  EXPECT_EQ(revealed["P"], 0);
  EXPECT_EQ(p->awaitRevealAnimators.size(), 2u);
  // The animators finish in the reverse of their listed order: what counts is that none is left
  // waiting, not which one ends last.
  r2.Finish();
  EXPECT_EQ(revealed["P"], 0);
  r1.Finish();
  EXPECT_EQ(revealed["P"], 1);
  EXPECT_TRUE(p->awaitRevealAnimators.empty());
  EXPECT_TRUE(p->awaitHideAnimators.empty());
}

TEST_F(PanelTest, RevealAnimatorFinishingAfterThePanelWentIsHarmless) {
  UIPanel* p = MakePanel(canvas, "P");
  FakeReveal r;
  p->revealAnimators = {&r};
  p->Open();
  // Destroy takes effect later in the frame, hence the Step. The animator is a local that outlives
  // the panel and still holds its callback, which must then find the panel gone.
  Engine::Object::Destroy(p->gameObject());
  Step(1);
  r.Finish();
  EXPECT_EQ(revealed["P"], 0);
}

TEST_F(PanelTest, FadeInAndOutWithUseAlpha) {
  UIPanel* p = MakePanel(canvas, "P");
  p->useAlpha = true;
  p->Open();
  ASSERT_NE(p->canvasGroup.get(), nullptr);
  // The first Open is there to create the canvas group. Setting alpha to 0 and the state to
  // Undefined lets the second Open run in full instead of stopping at once, so the fade in starts
  // from a known value.
  Widgets::SetAlpha(p->canvasGroup.get(), 0.0f);
  p->state = UIPanel::PanelState::Undefined;
  p->Open();
  Seconds(0.26f);
  EXPECT_NEAR(Widgets::Alpha(p->canvasGroup.get()), 1.0f, 1e-4f);
  p->Close();
  // 6 frames are about half of the fade, so alpha must lie strictly between 0 and 1; 7 more make
  // 0.26 s and finish it.
  Seconds(0.12f);
  EXPECT_GT(Widgets::Alpha(p->canvasGroup.get()), 0.0f);
  EXPECT_LT(Widgets::Alpha(p->canvasGroup.get()), 1.0f);
  Seconds(0.14f);
  EXPECT_NEAR(Widgets::Alpha(p->canvasGroup.get()), 0.0f, 1e-4f);
}

// --- Orientation ---------------------------------------------------------------------------

TEST_F(PanelTest, LandscapeOnlyPanelOnPortraitScreenIsOpenButInvisible) {
  // The open request is remembered in the state although nothing is shown. Alpha 0 hides the
  // panel, and the two pointer flags keep the invisible panel from taking input. Revealed is held
  // back until the orientation fits.
  UIPanel* p = MakePanel(canvas, "Wide");
  p->orientationMask = ScreenOrientationMask::Horizontal;
  p->onOpen = AnimationType::Left;
  AddState(controller, "A", {p});
  controller->SetState("A");
  EXPECT_EQ(p->state, UIPanel::PanelState::IsOpen);
  ASSERT_NE(p->canvasGroup.get(), nullptr);
  EXPECT_FLOAT_EQ(Widgets::Alpha(p->canvasGroup.get()), 0.0f);
  EXPECT_FALSE(Widgets::Interactable(p->canvasGroup.get()));
  EXPECT_FALSE(Widgets::BlocksRaycasts(p->canvasGroup.get()));
  EXPECT_EQ(revealed["Wide"], 0);
  EXPECT_FALSE(p->IsOrientationValid());

  // Rotating to landscape replays the open slide (the screen is now 960 canvas units wide).
  Engine::Screen::SetSizeFromPlatform(1920, 1080);
  // The new size is noticed during a frame, so one has to run before the panel reacts.
  Step(1);
  EXPECT_TRUE(p->IsOrientationValid());
  EXPECT_EQ(orientationChanged["Wide"], 1);
  EXPECT_EQ(revealed["Wide"], 1);
  EXPECT_TRUE(IsShown(p));
  EXPECT_FLOAT_EQ(Widgets::Alpha(p->canvasGroup.get()), 1.0f);
  EXPECT_TRUE(Widgets::Interactable(p->canvasGroup.get()));
  EXPECT_TRUE(Widgets::BlocksRaycasts(p->canvasGroup.get()));
  // 1920 / 2 = 960 units is the new width. One frame is 0.02 of 0.25 s, and the range leaves room
  // for a first step of up to 260 units.
  EXPECT_LT(Pos(p).x, -700.0f);  // one frame into a slide from -960
  EXPECT_GE(Pos(p).x, -960.0f);
  Seconds(0.26f);
  EXPECT_NEAR(Pos(p).x, 0.0f, 1e-3f);

  // And back: invisible again, still open.
  Engine::Screen::SetSizeFromPlatform(1080, 1920);
  Step(1);
  EXPECT_EQ(orientationChanged["Wide"], 2);
  EXPECT_EQ(p->state, UIPanel::PanelState::IsOpen);
  EXPECT_FLOAT_EQ(Widgets::Alpha(p->canvasGroup.get()), 0.0f);
  EXPECT_FALSE(Widgets::Interactable(p->canvasGroup.get()));
}

// Input comes back as soon as the orientation fits, while alpha still needs its 0.25 s. Together
// with the previous test this shows that useAlpha decides whether alpha fades or is set to 1 at
// once.
TEST_F(PanelTest, FadingRestrictedPanelTakesThePointerAgainAfterRotation) {
  UIPanel* p = MakePanel(canvas, "WideFade");
  p->orientationMask = ScreenOrientationMask::Horizontal;
  p->useAlpha = true;
  p->Open();
  ASSERT_NE(p->canvasGroup.get(), nullptr);
  EXPECT_FALSE(Widgets::Interactable(p->canvasGroup.get()));
  Engine::Screen::SetSizeFromPlatform(1920, 1080);
  Step(1);
  EXPECT_TRUE(Widgets::Interactable(p->canvasGroup.get()));
  EXPECT_TRUE(Widgets::BlocksRaycasts(p->canvasGroup.get()));
  EXPECT_LT(Widgets::Alpha(p->canvasGroup.get()), 0.5f);  // fading in, not snapped
  Seconds(0.26f);
  EXPECT_NEAR(Widgets::Alpha(p->canvasGroup.get()), 1.0f, 1e-4f);
}

// No frame runs between Close and the rotation, so the object is still active when the size
// changes. The closed state alone has to keep the panel from reacting.
TEST_F(PanelTest, ClosedRestrictedPanelIgnoresRotation) {
  UIPanel* p = MakePanel(canvas, "Tall");
  p->orientationMask = ScreenOrientationMask::Vertical;
  p->Open();
  p->Close();
  Engine::Screen::SetSizeFromPlatform(1920, 1080);
  Step(1);
  EXPECT_EQ(orientationChanged["Tall"], 0);
  EXPECT_EQ(p->state, UIPanel::PanelState::IsClosed);
}

// With neither an orientation limit nor useAlpha there is nothing to hide or fade, so no canvas
// group is added and a rotation raises no event.
TEST_F(PanelTest, PanelForBothOrientationsNeedsNoCanvasGroup) {
  UIPanel* p = MakePanel(canvas, "Any");
  p->Open();
  EXPECT_EQ(p->canvasGroup.get(), nullptr);
  EXPECT_EQ(Widgets::CanvasGroupOf(p->gameObject()), nullptr);
  Engine::Screen::SetSizeFromPlatform(1920, 1080);
  Step(1);
  EXPECT_EQ(orientationChanged["Any"], 0);
  EXPECT_TRUE(IsShown(p));
}

}  // namespace
}  // namespace UIFrameworkTests
