// The animator link: UINode switching and trigger resets, TimeScaleNode pausing game time, and
// the trigger assets and SetTrigger reaching the machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "src/framework/time/TimeManager.h"
#include "src/ui/TimeScaleNode.h"
#include "src/ui/UINode.h"
#include "src/ui/UITriggerParameter.h"
#include "tests/src/ui/UITestScene.h"

namespace UIFrameworkTests {
namespace {

using Engine::AnimatorControllerParameterType;
using Packages::UIController::TimeScaleNode;
using Packages::UIController::UINode;

// Machine: Menu (default) -[Play]-> Game -[Pause]-> Pause (time scale 0) -[Resume]-> Game,
// any state -[Menu]-> Menu. Each state carries a UINode naming the UI state of the same name;
// Game keeps the trigger "Keep" across its entry.
class NodeTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
    controller = AddController(canvas);
    // The loop gives each UI state one panel of the same name, and the nodes below refer to the
    // states by that name.
    for (const char* n : {"Menu", "Game", "Pause"}) AddState(controller, n, {MakePanel(canvas, n)});
    // Additive, so entering Pause stacks it on top of Game instead of replacing it.
    controller->FindState("Pause")->isAdditive = true;

    auto machine = std::make_shared<Engine::AnimatorController>("UI");
    // "Game" and "Keep" drive no transition. They are there to show which triggers a node resets
    // and which it leaves set.
    for (const char* t : {"Play", "Pause", "Resume", "Menu", "Keep", "Game"})
      machine->AddParameter(t, AnimatorControllerParameterType::Trigger);
    machine->AddParameter("Speed", AnimatorControllerParameterType::Float);
    // The indices follow the order of adding: Menu 0, Game 1, Pause 2. Menu comes first and is the
    // state the machine starts in.
    const int menu = machine->AddState("Menu");
    const int game = machine->AddState("Game");
    const int pause = machine->AddState("Pause");
    machine->AddTransition(menu, game)->OnTrigger("Play");
    machine->AddTransition(game, pause)->OnTrigger("Pause");
    machine->AddTransition(pause, game)->OnTrigger("Resume");
    machine->AddAnyStateTransition(menu)->OnTrigger("Menu");
    machine->AddBehaviour<UINode>(menu, std::string("Menu"), std::vector<std::string>{});
    machine->AddBehaviour<UINode>(game, std::string("Game"), std::vector<std::string>{"Keep"});
    machine->AddBehaviour<UINode>(pause, std::string("Pause"), std::vector<std::string>{});
    machine->AddBehaviour<TimeScaleNode>(pause, 0.0f);
    animator = canvas->AddComponent<Engine::Animator>();
    // The animator must run on unscaled time: Pause sets the time scale to 0, and the machine
    // still has to react to "Resume" while game time stands still.
    animator->set_updateMode(Engine::AnimatorUpdateMode::UnscaledTime);
    animator->set_runtimeAnimatorController(machine);
    canvas->SetActive(true);
    Step(1);  // enters the default state
  }
  // Gives an empty name when no state is current, so a comparison fails cleanly instead of
  // dereferencing null.
  std::string Current() const { return controller->CurrentState() ? controller->CurrentState()->name : ""; }

  Engine::GameObject* canvas = nullptr;
  UIStateController* controller = nullptr;
  Engine::Animator* animator = nullptr;
};

TEST_F(NodeTest, EnteringANodeShowsItsUIState) {
  EXPECT_EQ(Current(), "Menu");
  controller->SetTrigger("Play");
  Step(1);
  EXPECT_EQ(Current(), "Game");
}

// Three cases meet on entering Game: "Keep" is on the node's keep list and survives, "Resume" was
// set but never used and is cleared, and "Play" is gone after causing the transition.
TEST_F(NodeTest, EnteringResetsEveryTriggerButTheKeptOnes) {
  animator->SetTrigger("Keep");
  animator->SetTrigger("Resume");  // no transition from Menu uses it
  controller->SetTrigger("Play");
  Step(1);
  ASSERT_EQ(Current(), "Game");
  EXPECT_TRUE(animator->IsTriggerSet("Keep"));
  EXPECT_FALSE(animator->IsTriggerSet("Resume"));
  EXPECT_FALSE(animator->IsTriggerSet("Play"));
}

TEST_F(NodeTest, TriggerFiredBeforeTheTransitionDoesNotFireASecondOne) {
  controller->SetTrigger("Play");
  controller->SetTrigger("Pause");  // would leave Game at once if it survived the entry
  // Both triggers are set while still in Menu. "Play" leads to Game, whose entry clears the
  // waiting "Pause". The extra frames give a late second transition time to show up.
  Step(3);
  EXPECT_EQ(Current(), "Game");
  // Index 1 is Game in the machine, so animator and UI controller agree.
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().stateIndex, 1);
}

TEST_F(NodeTest, TriggerNamedLikeTheCurrentStateIsKeptReset) {
  controller->SetTrigger("Play");
  Step(1);
  // Set while already in Game, so no entry can clear it; the node has to do so during its update.
  animator->SetTrigger("Game");
  Step(1);
  EXPECT_FALSE(animator->IsTriggerSet("Game"));
  animator->SetTrigger("Keep");
  Step(1);
  EXPECT_TRUE(animator->IsTriggerSet("Keep"));  // other triggers are not touched while staying
}

TEST_F(NodeTest, PauseStateStopsGameTimeAndLeavingRestoresThePreviousScale) {
  struct Half : Vellumtide::TimeManagement::ITimeScaleModifier {
    float TimeScale() const override { return 0.5f; }
  } half;
  // The manager is given the address of a local object, so it has to be removed before the test
  // returns.
  Vellumtide::TimeManagement::TimeManager::AddTimeScaleModifier(&half);
  ASSERT_FLOAT_EQ(Engine::Time::timeScale(), 0.5f);
  controller->SetTrigger("Play");
  Step(1);
  controller->SetTrigger("Pause");
  Step(1);
  EXPECT_EQ(Current(), "Pause");
  // Game stays on the stack below because Pause is additive.
  EXPECT_THAT(StackNames(controller), ::testing::ElementsAre("Game", "Pause"));
  EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0.0f);
  // Five frames at scale 0 must add nothing to this value.
  const float gameTime = Engine::Time::time();
  Step(5);
  EXPECT_FLOAT_EQ(Engine::Time::time(), gameTime);
  controller->SetTrigger("Resume");
  Step(1);
  EXPECT_EQ(Current(), "Game");
  // Back to 0.5 and not to 1: leaving Pause withdraws only the pause, while the other modifier
  // still applies. The scale returns to 1 only after that one is removed too.
  EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0.5f);
  Vellumtide::TimeManagement::TimeManager::RemoveTimeScaleModifier(&half);
  EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
}

// The Pause state is never left through a transition here. Destroying the animator has to withdraw
// the pause as well, or game time would stay frozen with nothing left to release it.
TEST_F(NodeTest, DestroyingTheMachineInsideAPausedStateUnpauses) {
  controller->SetTrigger("Play");
  Step(1);
  controller->SetTrigger("Pause");
  Step(1);
  ASSERT_FLOAT_EQ(Engine::Time::timeScale(), 0.0f);
  Engine::Object::Destroy(animator);
  Step(1);
  EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
}

TEST_F(NodeTest, TriggerAssetFiresOnTheGlobalController) {
  // The asset is built from a trigger name alone and refers to no controller, so it needs one
  // marked as global to receive the trigger.
  controller->isGlobal = true;
  Packages::UIController::UITriggerParameter play("Play");
  play.Trigger();
  Step(1);
  EXPECT_EQ(Current(), "Game");
}

TEST_F(UITest, NodeWithoutControllerLogsAndNothingBreaks) {
  auto machine = std::make_shared<Engine::AnimatorController>("Lonely");
  const int s = machine->AddState("S");
  machine->AddBehaviour<UINode>(s, std::string("S"), std::vector<std::string>{});
  Engine::GameObject* go = Engine::GameObject::Create("NoController");
  auto* a = go->AddComponent<Engine::Animator>();
  // Capturing begins before the machine is assigned, so an error raised at once would be counted
  // too. Two frames and one expected message mean the node does not repeat it while staying in the
  // state.
  Engine::LogCapture log;
  a->set_runtimeAnimatorController(machine);
  Step(2);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "UINode without a UIStateController"), 1);
}

}  // namespace
}  // namespace UIFrameworkTests
