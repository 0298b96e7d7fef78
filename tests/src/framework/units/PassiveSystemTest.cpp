// The passive system: PassiveAct once per frame, only while active, with a stable pass.
#include <stdexcept>
#include <string>

#include "UnitsTest.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/units/PassiveSystem.h"

namespace UnitsTests {
namespace {

using Engine::LogType;
using Vellumtide::LifetimeManagement::Lifetime;

// Checks the system that drives passive abilities: it tracks those that are initialized, lists
// those that are active, and calls PassiveAct on the listed ones once per frame. It learns of
// changes through the abilities' Activated and Deactivated events and drops an ability on
// disposal. Step runs whole frames, so a test changes activity, steps, and compares the
// passiveActs counters. The order of the pass is the order of activation, which the tests that
// change activity during a pass depend on.
class PassiveSystemTest : public UnitsTest {
 protected:
  PassiveSystem* system() const { return Lifetime::GetCached<PassiveSystem>(); }
  Engine::GameObject* Token(const char* name) { return Engine::GameObject::Create(name); }
};

TEST_F(PassiveSystemTest, IsCreatedWhenTheApplicationLoads) {
  Engine::GameObject* object = Engine::GameObject::Find("PassiveSystem");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetComponent<PassiveSystem>(), system());
  EXPECT_TRUE(system()->IsLifetimeInitialized());
}

TEST_F(PassiveSystemTest, CallsEveryActivePassiveAbilityOncePerFrame) {
  Spawn();
  Step(3);
  EXPECT_EQ(movement()->passiveActs, 3);
  EXPECT_EQ(footsteps()->passiveActs, 3);
  // Only Movement and Footsteps of the character's four abilities are passive.
  EXPECT_EQ(system()->PassiveCount(), 2u);
  EXPECT_EQ(system()->ActiveCount(), 2u);
}

TEST_F(PassiveSystemTest, CallsOnlyWhileActiveAndForgetsDisposedAbilities) {
  Spawn(CharacterWithHiddenMovementTemplate());
  MovementAbility* move = movement();
  Step(2);
  EXPECT_EQ(move->passiveActs, 0);  // initialized while inactive
  // Tracking follows initialization and listing follows activity, so a hidden ability is in the
  // first set but not in the second.
  EXPECT_TRUE(system()->IsTracked(move));
  EXPECT_FALSE(system()->IsListedActive(move));

  move->gameObject()->SetActive(true);
  Step(2);
  EXPECT_EQ(move->passiveActs, 2);

  Engine::GameObject* token = Token("Stun");
  move->AddDeactivator(token);
  Step(2);
  EXPECT_EQ(move->passiveActs, 2);
  EXPECT_EQ(footsteps()->passiveActs, 2);  // held by the enclosing ability too

  move->RemoveDeactivator(token);
  // The system therefore has to take the ability off the active list on disposal itself; waiting
  // for the event would leave a stale entry.
  character->Release();  // disposal while active raises no Deactivated event
  EXPECT_FALSE(system()->IsTracked(move));
  EXPECT_FALSE(system()->IsListedActive(move));
  EXPECT_EQ(system()->PassiveCount(), 0u);
  Step(2);
  EXPECT_EQ(move->passiveActs, 2);
  EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(PassiveSystemTest, AnExceptionInOneActIsLoggedAndTheOthersStillRun) {
  Spawn();
  // The throwing ability comes first in the pass, so the exception would stop Footsteps if it were
  // not caught for each ability.
  movement()->onPassiveAct = [] { throw std::runtime_error("slipped"); };
  Step(2);
  // One log entry per frame also shows that the failing ability is still called in the second
  // frame.
  EXPECT_EQ(log.Count(LogType::Exception, "slipped"), 2);
  EXPECT_EQ(footsteps()->passiveActs, 2);
}

TEST_F(PassiveSystemTest, ActivationDuringThePassWaitsAndDeactivationIsSkipped) {
  Spawn();
  Engine::GameObject* token = Token("Hold");
  // Movement comes first in the pass (it activated first).
  movement()->onPassiveAct = [&] { footsteps()->AddDeactivator(token); };
  Step();
  EXPECT_EQ(movement()->passiveActs, 1);
  EXPECT_EQ(footsteps()->passiveActs, 0);  // deactivated earlier in the same pass

  // Footsteps becomes active in the middle of this pass but is not called until the next one,
  // which keeps the set of called abilities fixed while it is walked.
  movement()->onPassiveAct = [&] { footsteps()->RemoveDeactivator(token); };
  Step();
  EXPECT_EQ(footsteps()->passiveActs, 0);  // activated during the pass: next frame
  movement()->onPassiveAct = nullptr;
  Step();
  EXPECT_EQ(footsteps()->passiveActs, 1);
}

TEST_F(PassiveSystemTest, UnbalancedActivationReportsAreLoggedAndTheSetsStayConsistent) {
  Spawn();
  MovementAbility* move = movement();
  // Invoking the event directly reports an activation without changing the ability, which is
  // already listed from the spawn.
  move->Activated.Invoke(move);
  EXPECT_EQ(log.Count(LogType::Error, "Doubled activation on Movement (MovementAbility)"), 1);
  move->Deactivated.Invoke(move);
  EXPECT_FALSE(system()->IsListedActive(move));
  move->Deactivated.Invoke(move);
  EXPECT_EQ(log.Count(LogType::Error, "Deactivation without activation on Movement (MovementAbility)"), 1);
  // Footsteps is the one left; the unmatched reports for Movement did not disturb its entry.
  EXPECT_EQ(system()->ActiveCount(), 1u);
  Step();
  // The system follows the reports and does not ask the ability, so Movement is not called
  // although nothing really deactivated it.
  EXPECT_EQ(move->passiveActs, 0);
  EXPECT_EQ(footsteps()->passiveActs, 1);
}

TEST_F(PassiveSystemTest, DisabledSystemStopsCalling) {
  Spawn();
  system()->enabled();
  system()->set_enabled(false);
  Step(2);
  EXPECT_EQ(movement()->passiveActs, 0);
  system()->set_enabled(true);
  Step();
  EXPECT_EQ(movement()->passiveActs, 1);
}

TEST_F(PassiveSystemTest, SurvivesASceneLoadThatTakesTheUnitsAway) {
  Engine::SceneManager::Register("UnitsNextScene", [](Engine::Scene) { CharacterTemplate().Instantiate(); });
  Spawn();
  // The Ref turns false when its object is destroyed, whereas the raw character pointer would
  // dangle after the load and has to be fetched again.
  Engine::Ref<TestCharacter> first(character);
  Step();
  Engine::SceneManager::LoadScene("UnitsNextScene");
  Step();  // the load happens at the end of this frame
  EXPECT_FALSE(first);
  character = Lifetime::GetCached<TestCharacter>();
  ASSERT_NE(character, nullptr);
  ASSERT_NE(system(), nullptr);
  EXPECT_EQ(system()->PassiveCount(), 2u);  // only the new scene's character
  Step();
  // The new character arrived at the end of the previous frame, so this is its first pass.
  EXPECT_EQ(movement()->passiveActs, 1);
  EXPECT_NE(Engine::GameObject::Find("ActiveAbilitySystem"), nullptr);
  EXPECT_EQ(log.Count(LogType::Exception) + log.Count(LogType::Error), 0);
}

TEST_F(PassiveSystemTest, AbilitiesOfSeveralUnitsAreAllCalled) {
  Spawn();
  TestCharacter* first = character;
  TestCharacter* second = Spawn();
  Step();
  EXPECT_EQ(first->GetAbility<MovementAbility>()->passiveActs, 1);
  EXPECT_EQ(second->GetAbility<MovementAbility>()->passiveActs, 1);
  Engine::Object::Destroy(first->gameObject());
  Step(2);
  // One call from the frame with both units and two from the frames after it, so losing the first
  // unit costs the second no call.
  EXPECT_EQ(second->GetAbility<MovementAbility>()->passiveActs, 3);
  EXPECT_EQ(system()->PassiveCount(), 2u);
}

}  // namespace
}  // namespace UnitsTests
