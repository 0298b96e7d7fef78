// Active abilities and their activators.
#include <string>
#include <vector>

#include "UnitsTest.h"
#include "src/framework/units/ActiveAbilitySystem.h"
#include "src/framework/units/ActiveComponent.h"
#include "src/framework/units/ActiveComponentExtensions.h"

namespace UnitsTests {
namespace {

using Engine::LogType;
using Vellumtide::UnitFramework::ActiveAbilitySystem;
using Vellumtide::UnitFramework::ActiveComponent;
using Vellumtide::UnitFramework::ActiveComponentExtensions;

// Checks abilities that stay inactive until at least one activator is present. Calls go through
// ActiveComponentExtensions or the free functions to the ActiveAbilitySystem, which finds the
// ActiveComponent on the ability's object; that component keeps the activators and raises the
// added and removed events. The system exists from application load, and once it is destroyed
// activators can no longer be removed. Most tests spawn a character, take its attack ability and
// compare its activity, its activator list and its activation counter after a few calls.
class ActiveAbilityTest : public UnitsTest {
 protected:
  Engine::GameObject* Token(const char* name) { return Engine::GameObject::Create(name); }
};

TEST_F(ActiveAbilityTest, SystemIsCreatedWhenTheApplicationLoads) {
  Engine::GameObject* object = Engine::GameObject::Find("ActiveAbilitySystem");
  ASSERT_NE(object, nullptr);
  // The instance must be the very component on the named object; a second system elsewhere would
  // fail here.
  EXPECT_EQ(object->GetComponent<ActiveAbilitySystem>(), ActiveAbilitySystem::Instance());
  EXPECT_TRUE(ActiveAbilitySystem::IsRunning());
  EXPECT_TRUE(log.Contains("Active ability system initialized"));
}

TEST_F(ActiveAbilityTest, ActiveAbilityWithoutActivatorIsInactiveAndGetsOneComponent) {
  Spawn();
  AttackAbility* atk = attack();
  EXPECT_TRUE(atk->IsLifetimeInitialized());
  EXPECT_FALSE(atk->IsActive());
  std::vector<ActiveComponent*> components;
  atk->gameObject()->GetComponents(components);
  // One component per ability is the rule, since the activators live in it and a second one would
  // split them.
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(components[0]->Ability(), static_cast<IActiveAbility*>(atk));
  EXPECT_EQ(ActiveAbilitySystem::ComponentOf(atk), components[0]);
}

enum class ActOp { AddA, AddB, RemoveA, RemoveB };
struct ActivatorCase {
  const char* name;
  std::vector<ActOp> ops;
  bool active;
  // Distinct activators left after all operations, so adding A twice still counts 1.
  int activators;
  // How often the ability became active, not whether it is active now: AddA then RemoveA ends
  // inactive but leaves 1.
  int activations;
};

class Activators : public ActiveAbilityTest, public ::testing::WithParamInterface<ActivatorCase> {};

TEST_P(Activators, ActivateTheAbilityWhileAnyIsPresent) {
  Spawn();
  AttackAbility* atk = attack();
  Engine::GameObject* a = Token("ImposterA");
  Engine::GameObject* b = Token("ImposterB");
  // The operations run in the row's order. For OtherStillHolds, A activates the ability, B joins
  // without a second activation, and removing A leaves B, so the result is active with 1 activator
  // and 1 activation.
  for (ActOp op : GetParam().ops) {
    switch (op) {
      case ActOp::AddA:
        ActiveComponentExtensions::AddActivator(atk, a);
        break;
      case ActOp::AddB:
        ActiveComponentExtensions::AddActivator(atk, b);
        break;
      case ActOp::RemoveA:
        ActiveComponentExtensions::RemoveActivator(atk, a);
        break;
      case ActOp::RemoveB:
        ActiveComponentExtensions::RemoveActivator(atk, b);
        break;
    }
  }
  EXPECT_EQ(atk->IsActive(), GetParam().active);
  EXPECT_EQ(ActiveComponentExtensions::GetActivators(atk).size(), static_cast<std::size_t>(GetParam().activators));
  EXPECT_EQ(atk->activations, GetParam().activations);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Activators,
    ::testing::Values(ActivatorCase{"NoneIsInactive", {}, false, 0, 0},
                      ActivatorCase{"OneActivates", {ActOp::AddA}, true, 1, 1},
                      ActivatorCase{"SameTwiceChangesNothing", {ActOp::AddA, ActOp::AddA}, true, 1, 1},
                      ActivatorCase{"RemovedDeactivates", {ActOp::AddA, ActOp::RemoveA}, false, 0, 1},
                      ActivatorCase{"OtherStillHolds", {ActOp::AddA, ActOp::AddB, ActOp::RemoveA}, true, 1, 1},
                      ActivatorCase{"RemovingAnAbsentOneChangesNothing", {ActOp::RemoveB}, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The unqualified calls must have the same effect as the ActiveComponentExtensions methods used in
// the other tests.
TEST_F(ActiveAbilityTest, FreeFunctionsForwardToTheSystem) {
  Spawn();
  AttackAbility* atk = attack();
  Engine::GameObject* a = Token("A");
  AddActivator(atk, a);
  EXPECT_TRUE(atk->IsActive());
  EXPECT_TRUE(IsAvailable(atk));
  EXPECT_EQ(GetActivators(atk), (std::vector<Engine::Object*>{a}));
  EXPECT_TRUE(RemoveActivator(atk, a));
  EXPECT_FALSE(atk->IsActive());
}

TEST_F(ActiveAbilityTest, RemoveActivatorReportsWhetherItRemovedAndEventsFollowChanges) {
  Spawn();
  AttackAbility* atk = attack();
  ActiveComponent* component = ActiveAbilitySystem::ComponentOf(atk);
  // Each event is written as a sign and the object's name, which lets one comparison check the
  // number of events, their order and their object.
  std::vector<std::string> events;
  component->ActivatorAdded.Add([&](ActiveComponent* c, Engine::Object* o) {
    EXPECT_EQ(c, component);
    events.push_back("+" + o->name());
  });
  component->ActivatorRemoved.Add([&](ActiveComponent*, Engine::Object* o) { events.push_back("-" + o->name()); });
  Engine::GameObject* a = Token("A");
  ActiveComponentExtensions::AddActivator(atk, a);
  // The second add of the same object is a duplicate and raises nothing, so only one "+A" is
  // expected.
  ActiveComponentExtensions::AddActivator(atk, a);
  EXPECT_TRUE(ActiveComponentExtensions::RemoveActivator(atk, a));
  // A is already gone, so the call returns false and no second "-A" follows.
  EXPECT_FALSE(ActiveComponentExtensions::RemoveActivator(atk, a));
  EXPECT_EQ(events, (std::vector<std::string>{"+A", "-A"}));
}

struct AvailabilityCase {
  const char* name;
  bool activator;
  bool hideObject;
  // Available means that nothing except a lack of activators holds the ability back. An ability
  // that is already active counts as available too.
  bool available;
};

class Availability : public ActiveAbilityTest, public ::testing::WithParamInterface<AvailabilityCase> {};

TEST_P(Availability, IsTrueWhenHeldBackOnlyByMissingActivators) {
  Spawn();
  AttackAbility* atk = attack();
  if (GetParam().activator) ActiveComponentExtensions::AddActivator(atk, Token("A"));
  // Hiding the object adds a hold that no activator can lift, which makes the ability unavailable
  // even in the row where it has an activator.
  if (GetParam().hideObject) atk->gameObject()->SetActive(false);
  EXPECT_EQ(ActiveComponentExtensions::IsAvailable(atk), GetParam().available);
}

INSTANTIATE_TEST_SUITE_P(Cases, Availability,
                         ::testing::Values(AvailabilityCase{"OnlyMissingActivators", false, false, true},
                                           AvailabilityCase{"Active", true, false, true},
                                           AvailabilityCase{"MissingActivatorsAndHidden", false, true, false},
                                           AvailabilityCase{"ActivatedButHidden", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Release and Pick take the unit through disposal and a new initialization without destroying it,
// so state left over from the first life would show.
TEST_F(ActiveAbilityTest, DisposalClearsActivatorsAndInitializationHoldsItBackAgain) {
  Spawn();
  AttackAbility* atk = attack();
  ActiveComponentExtensions::AddActivator(atk, Token("A"));
  ASSERT_TRUE(atk->IsActive());
  character->Release();
  EXPECT_TRUE(ActiveComponentExtensions::GetActivators(atk).empty());
  character->Pick();
  EXPECT_TRUE(atk->IsLifetimeInitialized());
  // The activator from before the release is gone, and the new initialization holds the ability
  // back until another one is added.
  EXPECT_FALSE(atk->IsActive());
  std::vector<ActiveComponent*> components;
  atk->gameObject()->GetComponents(components);
  // The component is reused across the two lives; adding one on every initialization would give 2
  // here.
  EXPECT_EQ(components.size(), 1u);
}

TEST_F(ActiveAbilityTest, ActivatorBeforeInitializationIsKept) {
  // Activation may arrive before the unit starts (a button wired first).
  Engine::GameObject* holder = Engine::GameObject::Create("Holder");
  // The holder must be inactive before the copy is made under it, or the character would wake at
  // once and there would be no time before initialization to test.
  holder->SetActive(false);
  TestCharacter* sleeping = CharacterTemplate().Instantiate(holder->transform());
  // Spawn is not used here, so the ability is reached through the hierarchy: it sits on the
  // character's second child.
  auto* atk = sleeping->gameObject()->transform()->GetChild(1)->gameObject()->GetComponent<AttackAbility>();
  ASSERT_NE(atk, nullptr);
  ActiveComponentExtensions::AddActivator(atk, Token("Early"));
  holder->SetActive(true);
  EXPECT_TRUE(atk->IsLifetimeInitialized());
  // If initialization dropped the early activator, the ability would be initialized but inactive
  // here.
  EXPECT_TRUE(atk->IsActive());
}

// An active ability that is no engine component cannot have activators.
class FloatingAbility final : public IActiveAbility {
 public:
  bool IsLifetimeInitialized() const override { return false; }
  bool IsActive() const override { return false; }
  void AddDeactivator(Engine::Object*) override {}
  void RemoveDeactivator(Engine::Object*) override {}
  void GetDeactivators(std::vector<Engine::Object*>&) const override {}
};

TEST_F(ActiveAbilityTest, AbilityThatIsNoComponentIsLoggedAsNotImplemented) {
  // It lives on the stack and has no game object, so there is nowhere to find or attach an
  // ActiveComponent.
  FloatingAbility floating;
  ActiveComponentExtensions::AddActivator(&floating, Token("A"));
  EXPECT_EQ(log.Count(LogType::Exception, "Not implemented"), 1);
  // The refused call leaves no activator behind, and asking for the list returns an empty one.
  EXPECT_TRUE(ActiveComponentExtensions::GetActivators(&floating).empty());
}

TEST_F(ActiveAbilityTest, DestroyedSystemLogsAndStopsRunning) {
  Spawn();
  Engine::GameObject* a = Token("A");
  ActiveComponentExtensions::AddActivator(attack(), a);
  // Immediate destruction is needed because the checks below run in the same frame.
  Engine::Object::DestroyImmediate(ActiveAbilitySystem::Instance()->gameObject());
  EXPECT_TRUE(log.Contains("Destroyed ActiveAbilitySystem"));
  EXPECT_FALSE(ActiveAbilitySystem::IsRunning());
  EXPECT_EQ(ActiveAbilitySystem::Instance(), nullptr);
  // Without a system the call changes nothing and reports false, although A was added earlier.
  EXPECT_FALSE(ActiveComponentExtensions::RemoveActivator(attack(), a));
  EXPECT_TRUE(attack()->IsActive());  // nothing was removed
}

}  // namespace
}  // namespace UnitsTests
