// Ability activity: deactivators, the object's own switch, nesting, disposal.
#include <string>
#include <vector>

#include "UnitsTest.h"
#include "engine/core/Transform.h"

namespace UnitsTests {
namespace {

using Engine::LogType;

// Checks what decides whether an ability is active: the objects that hold it back, its own
// object's switch, the ability it is nested under, and disposal. Tests spawn a character, change
// one of these through SetActive, AddDeactivator, RemoveDeactivator or Release, and then read
// IsActive together with the counters and the journal the test abilities keep. The spawn already
// activates an ability that nothing holds back, so activation counts normally start from one.
// Tokens serve only as identities, so a test keeps the pointer when it has to take a deactivator
// away again.
class AbilityStateTest : public UnitsTest {
 protected:
  // Plain engine objects to use as deactivators.
  Engine::GameObject* Token(const char* name) { return Engine::GameObject::Create(name); }
};

TEST_F(AbilityStateTest, AbilityOnAnInactiveObjectStartsInactiveAndActivatesOnceWhenEnabled) {
  Spawn(CharacterWithHiddenMovementTemplate());
  MovementAbility* move = movement();
  ASSERT_NE(move, nullptr);
  // Initialization does not wait for activity: the hidden ability is initialized by the spawn and
  // merely held back.
  EXPECT_TRUE(move->IsLifetimeInitialized());
  EXPECT_FALSE(move->IsActive());
  EXPECT_FALSE(footsteps()->IsActive());
  std::vector<Engine::Object*> deactivators;
  move->GetDeactivators(deactivators);
  // The ability's own game object stands in the list as the deactivator while it is switched off,
  // so a hidden object needs no separate flag.
  EXPECT_EQ(deactivators, (std::vector<Engine::Object*>{move->gameObject()}));

  int raised = 0;
  move->Activated.Add([&](IAbilityBase* a) {
    EXPECT_EQ(a, static_cast<IAbilityBase*>(move));
    ++raised;
  });
  move->gameObject()->SetActive(true);
  EXPECT_TRUE(move->IsActive());
  EXPECT_TRUE(footsteps()->IsActive());
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(move->activations, 1);
  EXPECT_EQ(footsteps()->activations, 1);
}

// Camera is not below Movement, so it stays active. Footsteps is, so it loses and regains activity
// with Movement, one deactivation each.
TEST_F(AbilityStateTest, HidingTheObjectDeactivatesTheAbilityAndWhatIsNestedUnderIt) {
  Spawn();
  movement()->gameObject()->SetActive(false);
  EXPECT_FALSE(movement()->IsActive());
  EXPECT_FALSE(footsteps()->IsActive());
  EXPECT_TRUE(camera()->IsActive());
  movement()->gameObject()->SetActive(true);
  EXPECT_TRUE(movement()->IsActive());
  EXPECT_TRUE(footsteps()->IsActive());
  EXPECT_EQ(movement()->deactivations, 1);
  EXPECT_EQ(footsteps()->deactivations, 1);
}

struct DeactivatorCase {
  const char* name;
  std::vector<int> added;    // token indexes
  std::vector<int> removed;  // after all additions
  bool active;
  // Distinct deactivators left at the end. Adding token 0 twice and removing it once leaves 0,
  // because a repeated object is one entry and not a reference count.
  int count;
  int deactivations;
};

class Deactivators : public AbilityStateTest, public ::testing::WithParamInterface<DeactivatorCase> {};

TEST_P(Deactivators, DecideActivityByInstanceId) {
  Spawn();
  // Indexes 0 and 1 in the case rows pick from this array, so a row may not use a higher one.
  Engine::GameObject* tokens[] = {Token("A"), Token("B")};
  CameraAbility* cam = camera();
  for (int i : GetParam().added) cam->AddDeactivator(tokens[i]);
  for (int i : GetParam().removed) cam->RemoveDeactivator(tokens[i]);
  EXPECT_EQ(cam->IsActive(), GetParam().active);
  EXPECT_EQ(cam->DeactivatorsCount(), GetParam().count);
  EXPECT_EQ(cam->deactivations, GetParam().deactivations);
  // The spawn gives the first activation, and a second comes only if the camera went inactive and
  // returned. SameTwiceRemovedOnce expects 1 + 1 = 2; RemovingAnAbsentOne never deactivated, so it
  // expects 1.
  EXPECT_EQ(cam->activations, 1 + (GetParam().active && GetParam().deactivations > 0 ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Deactivators,
    ::testing::Values(DeactivatorCase{"SameTwiceRemovedOnceReactivates", {0, 0}, {0}, true, 0, 1},
                      DeactivatorCase{"TwoDifferentOneRemovedStaysInactive", {0, 1}, {0}, false, 1, 1},
                      DeactivatorCase{"TwoDifferentBothRemovedReactivates", {0, 1}, {1, 0}, true, 0, 1},
                      DeactivatorCase{"RemovingAnAbsentOneChangesNothing", {}, {1}, true, 0, 0},
                      DeactivatorCase{"OneAddedStaysInactive", {1}, {}, false, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct NestingCase {
  const char* name;
  bool innerHasOwnDeactivator;
  bool innerActiveAfterOuterReleased;
};

class Nesting : public AbilityStateTest, public ::testing::WithParamInterface<NestingCase> {};

TEST_P(Nesting, OuterDeactivatorHoldsInnerAbilitiesUntilRemoved) {
  Spawn();
  Engine::GameObject* outerToken = Token("Outer");
  Engine::GameObject* innerToken = Token("Inner");
  // The inner hold is placed before the outer one, so releasing the outer token later must not
  // wake an ability that still has a hold of its own.
  if (GetParam().innerHasOwnDeactivator) footsteps()->AddDeactivator(innerToken);
  movement()->AddDeactivator(outerToken);
  EXPECT_FALSE(movement()->IsActive());
  EXPECT_FALSE(footsteps()->IsActive());
  std::vector<Engine::Object*> held;
  footsteps()->GetDeactivators(held);
  // An inactive outer ability holds the inner one through its transform, which is therefore what
  // appears among the inner deactivators.
  EXPECT_NE(std::find(held.begin(), held.end(), movement()->transform()), held.end());
  movement()->RemoveDeactivator(outerToken);
  EXPECT_TRUE(movement()->IsActive());
  EXPECT_EQ(footsteps()->IsActive(), GetParam().innerActiveAfterOuterReleased);
}

INSTANTIATE_TEST_SUITE_P(Cases, Nesting,
                         ::testing::Values(NestingCase{"InnerFree", false, true},
                                           NestingCase{"InnerHeldByItsOwnDeactivator", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AbilityStateTest, HandlersMaySwitchOtherAbilitiesFromInsideAnEvent) {
  Spawn();
  // The handler uses Movement itself as the camera's deactivator, so the matching handler below
  // can remove exactly that entry.
  movement()->Deactivated.Add([&](IAbilityBase*) { camera()->AddDeactivator(movement()); });
  movement()->Activated.Add([&](IAbilityBase*) { camera()->RemoveDeactivator(movement()); });
  Engine::GameObject* token = Token("Freeze");
  movement()->AddDeactivator(token);
  EXPECT_FALSE(camera()->IsActive());
  movement()->RemoveDeactivator(token);
  EXPECT_TRUE(camera()->IsActive());
}

TEST_F(AbilityStateTest, DisposalLeavesAbilitiesInactiveWithoutDeactivatorsOrEvents) {
  Spawn();
  movement()->AddDeactivator(Token("Held"));
  int events = 0;
  camera()->Deactivated.Add([&](IAbilityBase*) { ++events; });
  // Dropping the spawn's and Movement's earlier entries makes the counts below cover the disposal
  // alone.
  Journal().clear();
  character->Release();
  EXPECT_FALSE(camera()->IsActive());
  EXPECT_EQ(camera()->DeactivatorsCount(), 0);
  EXPECT_EQ(movement()->DeactivatorsCount(), 0);
  EXPECT_EQ(JournalCount("Camera.Deactivated"), 1);    // OnDeactivated runs...
  EXPECT_EQ(events, 0);                                // ...the event is not raised
  EXPECT_EQ(JournalCount("Movement.Deactivated"), 0);  // it was inactive already
  // Deactivators added while disposed change nothing.
  camera()->AddDeactivator(Token("Late"));
  // The single deactivation is the one from the disposal; the late deactivator adds no second one.
  EXPECT_EQ(camera()->deactivations, 1);
}

TEST_F(AbilityStateTest, NullDeactivatorIsLoggedAndIgnored) {
  Spawn();
  camera()->AddDeactivator(nullptr);
  EXPECT_TRUE(camera()->IsActive());
  EXPECT_EQ(log.Count(LogType::Error, "null deactivator"), 1);
}

}  // namespace
}  // namespace UnitsTests
