// The state controller: switching rules (panel sets, additive stacks, hide-previous), errors,
// the global controller, start-up and enable rules, and early UI initialization.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/ui/IInitializableUI.h"
#include "src/ui/UICanvasType.h"
#include "src/ui/UITriggerParameter.h"
#include "tests/src/ui/UITestScene.h"

namespace UIFrameworkTests {
namespace {

using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

// Five panels and five states: A = {P, Q}, B = {Q, R} (both plain), C = {S} additive,
// H = {T} additive hiding the previous ones, D = {R} additive.
class SwitchTest : public UITest {
 protected:
  // Panels and states are in place before the canvas goes active, so the controller starts up with
  // the full set. The recorders are attached after that, so the lists hold only what the tests
  // cause. StateChanged is shared by all controllers, while onChangeState belongs to this one.
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
    controller = AddController(canvas);
    for (const char* n : {"P", "Q", "R", "S", "T"}) panels[n] = MakePanel(canvas, n);
    AddState(controller, "A", {panels["P"], panels["Q"]});
    AddState(controller, "B", {panels["Q"], panels["R"]});
    AddState(controller, "C", {panels["S"]}, true);
    AddState(controller, "H", {panels["T"]}, true, true);
    AddState(controller, "D", {panels["R"]}, true);
    canvas->SetActive(true);
    UIStateController::StateChanged.Add([this](State* s) { changed.push_back(s->name); });
    controller->onChangeState = [this](State* s) { pushed.push_back(s->name); };
  }
  // A panel counts only if it is open and its object is active, so one that is closed but still
  // waiting for its deactivation is left out.
  std::vector<std::string> ShownPanels() const {
    std::vector<std::string> out;
    for (const auto& [n, p] : panels)
      if (IsShown(p)) out.push_back(n);
    return out;
  }

  Engine::GameObject* canvas = nullptr;
  UIStateController* controller = nullptr;
  std::map<std::string, UIPanel*> panels;
  std::vector<std::string> changed;
  // Grows only when a state is pushed on the stack. Going back to a stacked additive state raises
  // StateChanged but pushes nothing, so this list can be shorter than changed.
  std::vector<std::string> pushed;
};

struct SwitchCase {
  const char* name;
  std::vector<std::string> steps;
  std::vector<std::string> shown;    // panels open and active once the closes have run
  std::vector<std::string> stack;    // bottom first
  std::vector<std::string> changed;  // StateChanged, in order
  std::vector<std::string> pushed;   // onChangeState, in order
};
void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << c.name;
}

class SwitchTable : public SwitchTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTable, PanelsStackAndEvents) {
  const SwitchCase& c = GetParam();
  // The steps follow each other without a frame between them, so closes from one switch are still
  // pending when the next one begins.
  for (const std::string& step : c.steps) controller->SetState(step);
  Seconds(0.5f);  // every delayed deactivation has run
  EXPECT_THAT(ShownPanels(), UnorderedElementsAreArray(c.shown));
  EXPECT_THAT(StackNames(controller), ElementsAreArray(c.stack));
  EXPECT_THAT(changed, ElementsAreArray(c.changed));
  EXPECT_THAT(pushed, ElementsAreArray(c.pushed));
}

// Trace of AdditiveInStackPops: A, C and D build the stack A, C, D. The second C is found in it,
// so D is popped and A, C remain. StateChanged comes four times but onChangeState three times, and
// D's panel R stays shown. In HidePreviousClosesBelow, A keeps its place in the stack although P
// and Q are closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchTable,
    ::testing::Values(
        SwitchCase{"PlainToPlainKeepsSharedPanel", {"A", "B"}, {"Q", "R"}, {"B"}, {"A", "B"}, {"A", "B"}},
        SwitchCase{"SameStateAgainDoesNothing", {"A", "A"}, {"P", "Q"}, {"A"}, {"A"}, {"A"}},
        SwitchCase{"AdditiveGoesOnTop", {"A", "C"}, {"P", "Q", "S"}, {"A", "C"}, {"A", "C"}, {"A", "C"}},
        SwitchCase{"PlainBaseClosesAdditive", {"A", "C", "A"}, {"P", "Q"}, {"A"}, {"A", "C", "A"}, {"A", "C", "A"}},
        SwitchCase{"HidePreviousClosesBelow", {"A", "H"}, {"T"}, {"A", "H"}, {"A", "H"}, {"A", "H"}},
        // Going back to a stacked additive state pops the ones above without closing their panels.
        SwitchCase{"AdditiveInStackPops",
                   {"A", "C", "D", "C"},
                   {"P", "Q", "S", "R"},
                   {"A", "C"},
                   {"A", "C", "D", "C"},
                   {"A", "C", "D"}},
        SwitchCase{"PlainAfterAdditiveStack",
                   {"A", "C", "D", "B"},
                   {"Q", "R"},
                   {"B"},
                   {"A", "C", "D", "B"},
                   {"A", "C", "D", "B"}}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// Q belongs to A and to B, so the switch must neither close nor reveal it again. Only P leaves and
// only R arrives.
TEST_F(SwitchTest, SharedPanelStaysOpenWithoutBeingReopened) {
  controller->SetState("A");
  controller->SetState("B");
  EXPECT_EQ(revealed["Q"], 1);
  EXPECT_EQ(closed["Q"], 0);
  EXPECT_EQ(closed["P"], 1);
  EXPECT_EQ(revealed["R"], 1);
  // No frame has run since the switch, so A is still listed as deactivating. Its pendingPanels
  // holds just P, the one panel that B does not take over.
  ASSERT_EQ(controller->deactivatingStates.size(), 1u);
  EXPECT_EQ(controller->deactivatingStates[0]->name, "A");
  EXPECT_EQ(controller->previousState->name, "A");
  ASSERT_EQ(controller->FindState("A")->pendingPanels.size(), 1u);
  EXPECT_EQ(controller->FindState("A")->pendingPanels[0].get(), panels["P"]);
}

TEST_F(SwitchTest, SwitchingToTheCurrentStateRaisesNothing) {
  controller->SetState("A");
  const int revealedP = revealed["P"];
  // This passes the state itself where the table passes names, so both overloads are held to the
  // same rule.
  controller->SetState(controller->FindState("A"));
  EXPECT_EQ(revealed["P"], revealedP);
  EXPECT_EQ(changed.size(), 1u);
}

// The lookup has to fail before anything is closed or popped: A stays current and no further event
// is raised. The message is the bare state name.
TEST_F(SwitchTest, UnknownStateThrowsItsNameAndChangesNothing) {
  controller->SetState("A");
  try {
    controller->SetState("Nope");
    FAIL() << "no error";
  } catch (const Packages::UIController::NullReferenceError& e) {
    EXPECT_STREQ(e.what(), "Nope");
  }
  EXPECT_EQ(controller->CurrentState()->name, "A");
  EXPECT_THAT(changed, ElementsAreArray({"A"}));
}

TEST_F(SwitchTest, DeactivatingSkipsTheParentOfTheFirstPanel) {
  // X holds Y; state E lists both (parent after child). Leaving E closes Y only.
  UIPanel* x = MakePanel(canvas, "X");
  // Y is built by hand below X and without Watch, so its events are not counted and the test reads
  // the states instead.
  Engine::GameObject* yGo = Engine::GameObject::CreateInactive("Y", x->transform());
  Engine::RectTransform::Of(yGo)->Stretch();
  UIPanel* y = yGo->AddComponent<UIPanel>();
  // The order matters: Y comes first, so its parent X is the one that is skipped. X stays open and
  // is missing from pendingPanels too, so no delayed deactivation reaches it.
  AddState(controller, "E", {y, x});
  controller->SetState("E");
  EXPECT_EQ(x->state, UIPanel::PanelState::IsOpen);
  controller->SetState("A");
  EXPECT_EQ(x->state, UIPanel::PanelState::IsOpen);
  EXPECT_EQ(y->state, UIPanel::PanelState::IsClosed);
  const auto& pending = controller->FindState("E")->pendingPanels;
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].get(), y);
}

TEST_F(SwitchTest, PanelHandlerSwitchingAgainRunsToCompletion) {
  // Opening R (state B) switches to C from inside the switch; both switches finish in order.
  bool once = false;
  // R has no reveal animators, so this handler runs inside Open, in the middle of the switch to B.
  // The flag keeps a later reveal of R from switching again.
  panels["R"]->Revealed.Add([&](UIPanel*) {
    if (!once) {
      once = true;
      controller->SetState("C");
    }
  });
  controller->SetState("A");
  controller->SetState("B");
  // StateChanged is raised at the end of a switch. The inner switch to C therefore reports before
  // the outer one to B that started it.
  EXPECT_THAT(changed, ElementsAreArray({"A", "C", "B"}));
  EXPECT_TRUE(IsShown(panels["S"]));
  EXPECT_TRUE(IsShown(panels["R"]));
}

TEST_F(UITest, GlobalStateByNameAndUnknownName) {
  Engine::GameObject* canvas = MakeCanvas();
  UIStateController* c = AddController(canvas);
  // The flag is set while the canvas is inactive, so it is in place before the controller wakes.
  c->isGlobal = true;
  UIPanel* p = MakePanel(canvas, "P");
  AddState(c, "Menu", {p});
  canvas->SetActive(true);
  EXPECT_EQ(UIStateController::Instance(), c);
  UIStateController::SetGlobalState("Menu");
  EXPECT_TRUE(IsShown(p));

  // The capture starts after the successful switch and counts only the failing one. An unknown
  // name is both logged and thrown, and the current state stays Menu.
  Engine::LogCapture log;
  EXPECT_THROW(UIStateController::SetGlobalState("Missing"), Packages::UIController::NullReferenceError);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "Setting state Missing failed"), 1);
  EXPECT_EQ(c->CurrentState()->name, "Menu");
}

// Two of the three controllers are global; the one on Local is not and must not count. The capture
// starts once all are active, so the report it sees comes from the first Instance call and not
// from waking up.
TEST_F(UITest, SeveralGlobalControllersAreReportedAndTheFirstWins) {
  Engine::GameObject* first = MakeCanvas(1.0f, "First");
  UIStateController* a = AddController(first);
  a->isGlobal = true;
  Engine::GameObject* second = MakeCanvas(1.0f, "Second");
  UIStateController* b = AddController(second);
  b->isGlobal = true;
  Engine::GameObject* third = MakeCanvas(1.0f, "Local");
  AddController(third);
  first->SetActive(true);
  second->SetActive(true);
  third->SetActive(true);
  Engine::LogCapture log;
  EXPECT_EQ(UIStateController::Instance(), a);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "More than one global UIStateController!"), 1);
  // Known from now on: no second search, no second report.
  EXPECT_EQ(UIStateController::Instance(), a);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "More than one global UIStateController!"), 1);
  (void)b;
}

TEST_F(UITest, NoGlobalControllerMeansNull) {
  Engine::GameObject* canvas = MakeCanvas();
  AddController(canvas);
  canvas->SetActive(true);
  EXPECT_EQ(UIStateController::Instance(), nullptr);
  Engine::LogCapture log;
  // With no global controller, Trigger logs one error and returns. An exception leaving it would
  // fail the test.
  Packages::UIController::UITriggerParameter trigger("Open");
  trigger.Trigger();  // logged, nothing else
  EXPECT_EQ(log.Count(Engine::LogType::Error), 1);
}

TEST_F(UITest, CanvasTypeFindsItsController) {
  // The three types are created alike and differ only in their address, so a controller is matched
  // by the pointer it holds. No controller holds other, hence the null.
  Packages::UIController::UICanvasType menu, game, other;
  Engine::GameObject* c1 = MakeCanvas(1.0f, "MenuCanvas");
  AddController(c1)->canvasType = &menu;
  Engine::GameObject* c2 = MakeCanvas(1.0f, "GameCanvas");
  UIStateController* g = AddController(c2);
  g->canvasType = &game;
  c1->SetActive(true);
  c2->SetActive(true);
  EXPECT_EQ(game.GetInstance(), g);
  EXPECT_EQ(menu.GetInstance(), c1->GetComponent<UIStateController>());
  EXPECT_EQ(other.GetInstance(), nullptr);
}

TEST_F(UITest, AutoLaunchDisableAndEnable) {
  Engine::GameObject* canvas = MakeCanvas();
  UIStateController* c = AddController(canvas);
  // Start is launched because it is the first state added. The flag, the states and the callback
  // are all set before activation, which is why pushed also holds the start-up entry.
  c->autoLaunchFirstState = true;
  UIPanel* p = MakePanel(canvas, "Start");
  UIPanel* q = MakePanel(canvas, "Other");
  AddState(c, "Start", {p});
  AddState(c, "Other", {q});
  std::vector<std::string> pushed;
  c->onChangeState = [&](State* s) { pushed.push_back(s->name); };
  canvas->SetActive(true);
  EXPECT_THAT(StackNames(c), ElementsAreArray({"Start"}));
  EXPECT_TRUE(IsShown(p));
  EXPECT_EQ(revealed["Start"], 1);

  c->SetState("Other");
  // Disabling empties the stack but leaves the panels alone. The controller then no longer knows
  // that Other was shown, so the restart does not close it and both panels end up visible.
  c->set_enabled(false);
  EXPECT_TRUE(c->statesStack.empty());
  EXPECT_EQ(q->state, UIPanel::PanelState::IsOpen);  // disabling closes nothing

  // Enabled again with an empty stack: the start state is pushed and opened, Other stays as it was.
  c->set_enabled(true);
  EXPECT_THAT(StackNames(c), ElementsAreArray({"Start"}));
  EXPECT_THAT(pushed, ElementsAreArray({"Start", "Other", "Start"}));
  // Switching to Other closed p, and it was reopened before a frame had run. These 25 frames show
  // that the earlier close does not deactivate it after all.
  Seconds(0.5f);
  EXPECT_TRUE(IsShown(p));
  EXPECT_TRUE(IsShown(q));
}

TEST_F(UITest, FrameUpdateCallsOpenOnOpenPanelsWhoseObjectIsInactive) {
  Engine::GameObject* canvas = MakeCanvas();
  UIStateController* c = AddController(canvas);
  UIPanel* p = MakePanel(canvas, "P");
  AddState(c, "A", {p});
  canvas->SetActive(true);
  c->SetState("A");
  const int before = revealed["P"];
  // The object is switched off behind the panel's back, so its state still says open. That
  // mismatch is what the controller meets in the next two frames.
  p->gameObject()->SetActive(false);
  Step(2);
  // Open on a panel marked open stops at once: it is not revealed a second time.
  EXPECT_EQ(revealed["P"], before);
  EXPECT_EQ(p->state, UIPanel::PanelState::IsOpen);
}

// Counts the calls to Initialize. It is a Behaviour as well, so it can sit on an object in the
// hierarchy and be found there.
struct CountingUI : Engine::Behaviour, Packages::UIController::IInitializableUI {
  void Initialize() override { ++count; }
  int count = 0;
};

TEST_F(UITest, InitializableUIBelowPanelsAndControllerIsInitializedUpFront) {
  Engine::GameObject* canvas = MakeCanvas();
  UIStateController* c = AddController(canvas);
  UIPanel* p = MakePanel(canvas, "P");
  // Deep and Loose stay inactive throughout, so their counts cannot come from waking up. Deep lies
  // below the panel of a state, Loose only below the canvas.
  Engine::GameObject* deep = Engine::GameObject::CreateInactive("Deep", p->transform());
  auto* view = deep->AddComponent<CountingUI>();
  Engine::GameObject* loose = Engine::GameObject::CreateInactive("Loose", canvas->transform());
  auto* looseView = loose->AddComponent<CountingUI>();
  // The view must already exist here, because the state looks below its panels while it is being
  // constructed. The controller's own pass comes on top of that, so Initialize has to bear being
  // called twice.
  AddState(c, "A", {p});
  canvas->SetActive(true);
  // Below a state's panel: once at construction, once more with everything below the controller.
  EXPECT_EQ(view->count, 2);
  EXPECT_EQ(looseView->count, 1);
  // The panel itself was readied although its object never woke.
  EXPECT_TRUE(p->IsLifetimeInitialized());
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_NE(p->rect.get(), nullptr);
  // The canvas reference is also resolved while the panel's object is inactive, so it is ready
  // before the first Open.
  EXPECT_EQ(p->canvasRect.get(), Engine::RectTransform::Of(canvas));
}

}  // namespace
}  // namespace UIFrameworkTests
