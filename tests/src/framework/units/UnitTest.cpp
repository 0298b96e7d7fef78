// Units: discovery, lookups and their caches, abilities added and removed at run time, and the
// unit's own lifecycle checks.
#include <string>
#include <vector>

#include "UnitsTest.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/units/CooldownComponent.h"

namespace UnitsTests {
namespace {

using Engine::LogType;
using Vellumtide::LifetimeManagement::Lifetime;

// Checks how a unit finds, owns and gives up its abilities. Discovery collects them from the
// hierarchy below the unit, after which the unit constructs and initializes them; lookups by type
// then go through a cache that also remembers types that were not found. Abilities can be added
// and removed at run time, and they must follow the unit through disposal, reuse and destruction.
// Lifetime lists show which abilities are currently registered, and the journal records each
// ability's lifecycle steps in order, so many tests compare it whole or count its entries.
class UnitTest : public UnitsTest {};

// Turns the unit's ability list into object names, in list order, so that a test can compare the
// discovery order at once.
std::vector<std::string> AbilityObjectNames(TestCharacter* unit) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < unit->AbilitiesCount(); ++i) {
    // The list hands out interface pointers, which give no game object here, so the cast goes
    // across to the component. It yields null for a null entry, which then reads as "<gone>".
    auto* component = dynamic_cast<Engine::Component*>(unit->AbilityAt(i));
    names.push_back(component ? component->gameObject()->name() : "<gone>");
  }
  return names;
}

TEST_F(UnitTest, FindsAbilitiesDepthFirstAndConstructsThenInitializesThemInThatOrder) {
  Spawn();
  // Footsteps lies below Movement, so depth first puts it ahead of Movement's sibling Attack.
  EXPECT_EQ(AbilityObjectNames(character), (std::vector<std::string>{"Movement", "Footsteps", "Attack", "Camera"}));
  // All four are constructed before the first one is initialized. After that each ability is
  // initialized and activated before the next one starts. Attack has no Activated entry because it
  // has no activator yet.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Movement.Construct", "Footsteps.Construct", "Attack.Construct",
                                                 "Camera.Construct", "Movement.Initialize", "Movement.Activated",
                                                 "Footsteps.Initialize", "Footsteps.Activated", "Attack.Initialize",
                                                 "Camera.Initialize", "Camera.Activated"}));
  for (std::size_t i = 0; i < character->AbilitiesCount(); ++i) {
    EXPECT_EQ(character->AbilityAt(i)->Unit(), character);
    EXPECT_TRUE(character->AbilityAt(i)->IsLifetimeInitialized());
  }
  EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Exception), 0);
}

TEST_F(UnitTest, LooksUpByExactTypeBaseClassAndInterface) {
  Spawn();
  auto* movementOnObject = character->transform()->GetChild(0)->gameObject()->GetComponent<MovementAbility>();
  ASSERT_NE(movementOnObject, nullptr);
  EXPECT_EQ(character->GetAbility<MovementAbility>(), movementOnObject);
  // All four abilities derive from JournalAbility; a lookup by a shared base returns the first
  // match, which is Movement.
  EXPECT_EQ(character->GetAbility<JournalAbility>(), movementOnObject);  // first in list order
  EXPECT_EQ(character->GetAbility<IPassiveAbility>(), movementOnObject);
  EXPECT_EQ(character->GetAbility<IActAbility>(), static_cast<IActAbility*>(attack()));
  EXPECT_EQ(character->GetAbilities<IPassiveAbility>(), (std::vector<IPassiveAbility*>{movement(), footsteps()}));
  EXPECT_EQ(character->GetAbilities<JournalAbility>().size(), 4u);
  // The same answers through the interface and from an ability.
  IUnit<TestCharacter>* asInterface = character;
  EXPECT_EQ(asInterface->GetAbility<CameraAbility>(), camera());
  EXPECT_EQ(asInterface->GetAbilities<IPassiveAbility>().size(), 2u);
  EXPECT_EQ(camera()->GetAbility<FootstepsAbility>(), footsteps());
  IAbility<TestCharacter>* cameraAsInterface = camera();
  EXPECT_EQ(cameraAsInterface->GetAbility<AttackAbility>(), attack());
  AttackAbility* found = nullptr;
  // The wanted type is deduced from the pointer passed in, which also receives the result.
  EXPECT_TRUE(character->TryGetAbility(found));
  EXPECT_EQ(found, attack());
  ReportAbility* missing = nullptr;
  EXPECT_FALSE(character->TryGetAbility(missing));
}

TEST_F(UnitTest, AbilitiesAreListedAndPerceivedByTheirTypes) {
  // The watcher exists before the spawn so that it sees the ability both arrive and leave.
  auto* watcher = Engine::GameObject::Create("Watcher")->AddComponent<MovementWatcher>();
  Spawn();
  EXPECT_EQ(Lifetime::GetList<MovementAbility>().Count(), 1);
  // Abilities are registered under their interfaces and base classes as well as their own type:
  // two are passive, and all four count under the base class below.
  EXPECT_EQ(Lifetime::GetList<IPassiveAbility>().Count(), 2);
  EXPECT_EQ(Lifetime::GetList<Ability<TestCharacter>>().Count(), 4);
  EXPECT_EQ(Lifetime::GetCached<IActiveAbility>(), static_cast<IActiveAbility*>(attack()));
  character->Release();
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"+Movement", "-Movement"}));
  // Release disposes without destroying, yet the abilities leave the lists, so registration
  // follows initialization and not the existence of the object.
  EXPECT_EQ(Lifetime::GetList<IAbilityBase>().Count(), 0);
}

TEST_F(UnitTest, AbilityReachesComponentsOfItsObjectAlsoThroughItsInterface) {
  Spawn();
  IAbilityBase* asBase = attack();
  EXPECT_EQ(asBase->GetComponent<Vellumtide::UnitFramework::CooldownComponent>(),
            attack()->GetComponent<Vellumtide::UnitFramework::CooldownComponent>());
  EXPECT_NE(movement()->GetComponent<MovementAbility>(), nullptr);
}

TEST_F(UnitTest, RemembersAMissingTypeAndIsNotRefreshedForBaseKeys) {
  Spawn();
  // These two lookups fill the negative cache for both keys, and the expectations further down
  // depend on that.
  EXPECT_EQ(character->GetAbility<IBodyReporter>(), nullptr);
  EXPECT_EQ(character->GetAbility<ReportAbility>(), nullptr);
  ReportAbility* report = character->AddAbility<ReportAbility>();
  ASSERT_NE(report, nullptr);
  // Adding clears the "missing" entry of its own key only: the interface key still answers from
  // the negative cache, although a scan (GetAbilities is uncached) would now find it.
  EXPECT_EQ(character->GetAbility<ReportAbility>(), report);
  EXPECT_EQ(character->GetAbility<IBodyReporter>(), nullptr);
  EXPECT_EQ(character->GetAbilities<IBodyReporter>().size(), 1u);
}

TEST_F(UnitTest, ACachedBaseKeyKeepsItsAnswerAfterTheAbilityIsRemoved) {
  Spawn();
  MovementAbility* move = movement();
  // This stores Movement under the interface key, separate from the entry for its own type.
  EXPECT_EQ(character->GetAbility<IPassiveAbility>(), move);
  character->RemoveAbility(move);
  // Removal clears the entry for the ability's own type only, so this lookup and the next one
  // disagree.
  EXPECT_EQ(character->GetAbility<MovementAbility>(), nullptr);
  EXPECT_EQ(character->GetAbility<IPassiveAbility>(), move);  // cached under the interface
  EXPECT_FALSE(move->IsLifetimeInitialized());
  EXPECT_EQ(character->AbilitiesCount(), 3u);
}

TEST_F(UnitTest, AddAbilityOnNewObjectIsInitializedActiveAndAddedOnce) {
  Spawn();
  int added = 0;
  character->AbilityAdded.Add([&](IAbility<TestCharacter>*) { ++added; });
  ReportAbility* report = character->AddAbility<ReportAbility>();
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->IsLifetimeInitialized());
  EXPECT_TRUE(report->IsActive());
  EXPECT_EQ(report->Unit(), character);
  EXPECT_EQ(report->gameObject()->name(), "ReportAbility");
  EXPECT_EQ(report->transform()->parent(), character->transform());
  // A second request for a type the unit already has returns the existing ability, creates no
  // object and raises no AbilityAdded.
  EXPECT_EQ(character->AddAbility<ReportAbility>(), report);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(JournalCount("Report.Initialize"), 1);
  EXPECT_EQ(Lifetime::GetList<ReportAbility>().Count(), 1);
}

TEST_F(UnitTest, AddAbilityOnAnUnconstructedUnitWaitsForTheUnit) {
  // A unit whose object never woke is not constructed: the ability is listed, not constructed.
  Engine::GameObject* holder = Engine::GameObject::Create("Holder");
  holder->SetActive(false);
  Engine::GameObject* object = Engine::GameObject::Create("Sleeper", holder->transform());
  auto* sleeper = object->AddComponent<TestCharacter>();
  // The unit takes the ability into its list at once but leaves construction and initialization
  // until it is constructed itself.
  ReportAbility* report = sleeper->AddAbility<ReportAbility>();
  ASSERT_NE(report, nullptr);
  EXPECT_FALSE(report->IsConstructed());
  EXPECT_FALSE(report->IsLifetimeInitialized());
  EXPECT_EQ(sleeper->AbilitiesCount(), 1u);
}

TEST_F(UnitTest, AddAbilityFromAnAbilityTemplatePlacesTheCopyAtTheUnit) {
  Spawn();
  // Away from the origin, a copy that kept a default position would be told apart from one placed
  // at the unit.
  character->transform()->set_position(Engine::Vector3(3.0f, 0.0f, 2.0f));
  GhostAbility* ghost = character->AddAbility(GhostTemplate());
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->transform()->parent(), character->transform());
  EXPECT_FLOAT_EQ(ghost->transform()->position().x, 3.0f);
  EXPECT_FLOAT_EQ(ghost->transform()->position().z, 2.0f);
  EXPECT_TRUE(ghost->IsLifetimeInitialized());
  EXPECT_TRUE(ghost->IsActive());
  // The template form also returns the ability already owned, so no second copy is made.
  EXPECT_EQ(character->AddAbility(GhostTemplate()), ghost);
  EXPECT_EQ(character->transform()->childCount(), 4);  // three template children and one copy
}

TEST_F(UnitTest, AddAbilityFromATemplateObjectTakesItsAbility) {
  Spawn();
  ReportAbility* report = character->AddAbility<ReportAbility>(ReportKitTemplate());
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->gameObject()->name(), "Report");
  // The whole template object is copied below the unit, and the ability sits on a child of that
  // copy: the path is unit, ReportKit, Report.
  EXPECT_EQ(report->transform()->parent()->gameObject()->name(), "ReportKit");
  EXPECT_EQ(report->transform()->parent()->parent(), character->transform());
  EXPECT_TRUE(report->IsActive());
  EXPECT_EQ(character->GetAbility<ReportAbility>(), report);
  EXPECT_EQ(character->AddAbility<ReportAbility>(ReportKitTemplate()), report);
  // A template object without the ability adds nothing and leaves nothing behind.
  EXPECT_EQ(character->AddAbility<CameraAbility>(GhostTemplate()), camera());  // cached first
  EXPECT_EQ(character->AddAbility<FootstepsAbility>(ReportKitTemplate()), footsteps());
}

TEST_F(UnitTest, AddAbilityFromATemplateObjectWithoutTheAbilityLogsAndAddsNothing) {
  Spawn();
  // Taken before the call, because a copy made to search for the ability must not remain below the
  // unit when the search fails.
  const int children = character->transform()->childCount();
  EXPECT_EQ(character->AddAbility<GhostAbility>(ReportKitTemplate()), nullptr);
  EXPECT_EQ(log.Count(LogType::Error, "has no GhostAbility"), 1);
  EXPECT_EQ(character->transform()->childCount(), children);
}

struct RunTimeForm {
  const char* name;
  // A lambda without captures converts to this pointer only if its return type matches, which is
  // why the rows spell out JournalAbility as the result.
  JournalAbility* (*add)(TestCharacter*);
};

class RemoveRunTimeAbility : public UnitsTest, public ::testing::WithParamInterface<RunTimeForm> {};

TEST_P(RemoveRunTimeAbility, DisposesDestroysItsObjectAndForgetsIt) {
  Spawn();
  JournalAbility* ability = GetParam().add(character);
  ASSERT_NE(ability, nullptr);
  ASSERT_TRUE(ability->IsActive());
  // The Ref can still be asked after the object is destroyed, when the ability pointer may no
  // longer be used.
  Engine::Ref<Engine::GameObject> object(ability->gameObject());
  // Copied into a string now, since it is needed after the ability is gone.
  const std::string name = ability->Name();
  Journal().clear();
  character->RemoveAbility(ability);
  // An active ability is deactivated before it is disposed. Both happen inside the call, while the
  // destruction waits for the frame below.
  EXPECT_EQ(Journal(), (std::vector<std::string>{name + ".Deactivated", name + ".Dispose"}));
  EXPECT_EQ(character->GetAbility<JournalAbility>(), movement());
  // The unit had five journal abilities with the added one and is back to its own four.
  EXPECT_EQ(character->GetAbilities<JournalAbility>().size(), 4u);
  Step();
  EXPECT_FALSE(object);
  EXPECT_EQ(JournalCount(name + ".Destroy"), 1);
  EXPECT_EQ(log.Count(LogType::Exception) + log.Count(LogType::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RemoveRunTimeAbility,
    ::testing::Values(RunTimeForm{"NewObject",
                                  [](TestCharacter* c) -> JournalAbility* { return c->AddAbility<ReportAbility>(); }},
                      RunTimeForm{"AbilityTemplate",
                                  [](TestCharacter* c) -> JournalAbility* { return c->AddAbility(GhostTemplate()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitTest, RemovedTypeIsKnownMissing) {
  Spawn();
  ReportAbility* report = character->AddAbility<ReportAbility>();
  // Identity is compared by id because a new ability could be allocated at the address of the
  // destroyed one.
  const int firstId = report->GetInstanceID();
  character->RemoveAbility(report);
  EXPECT_EQ(character->GetAbility<ReportAbility>(), nullptr);
  // A new one can be added again under the same key.
  Step();
  // The lookup above cached the type as not found, and adding must override that entry or the last
  // check would fail.
  ReportAbility* again = character->AddAbility<ReportAbility>();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->GetInstanceID(), firstId);
  EXPECT_TRUE(again->IsActive());
  EXPECT_EQ(character->GetAbility<ReportAbility>(), again);
}

TEST_F(UnitTest, RemovingAnAbilityWhoseTypeIsNotCachedDoesNothing) {
  Spawn();
  Engine::GameObject* stray = Engine::GameObject::Create("Stray");
  // This ability sits on an unrelated object and was never added to the unit, so the unit has no
  // entry for its type.
  auto* report = stray->AddComponent<ReportAbility>();
  character->RemoveAbility(report);
  // No Deactivated or Dispose entry follows the spawn's last one, so the stray ability was left
  // alone.
  EXPECT_TRUE(Journal().back() == "Camera.Activated");
  EXPECT_EQ(character->AbilitiesCount(), 4u);
}

TEST_F(UnitTest, DisposalDropsRunTimeAbilities) {
  Spawn();
  ReportAbility* report = character->AddAbility<ReportAbility>();
  // The unit now holds six abilities, two of them added in different ways, which matters for what
  // is destroyed later.
  GhostAbility* ghost = character->AddAbility(GhostTemplate());
  Engine::Ref<Engine::GameObject> reportObject(report->gameObject());
  Engine::Ref<Engine::GameObject> ghostObject(ghost->gameObject());
  Engine::Ref<GhostAbility> ghostComponent(ghost);
  character->Release();  // disposal without destruction (the pool's path)
  EXPECT_EQ(JournalCount("Report.Dispose"), 1);
  EXPECT_EQ(JournalCount("Ghost.Dispose"), 1);
  EXPECT_EQ(JournalCount("Movement.Dispose"), 1);
  // The unit keeps its own four in the list although they are disposed, ready for the next
  // initialization; only the two added ones are dropped.
  EXPECT_EQ(character->AbilitiesCount(), 4u);
  EXPECT_EQ(Lifetime::GetList<JournalAbility>().Count(), 0);
  Step();
  EXPECT_FALSE(reportObject);    // a new object goes with its object
  EXPECT_FALSE(ghostComponent);  // a template copy loses its component...
  EXPECT_TRUE(ghostObject);      // ...and its object stays under the unit
  EXPECT_EQ(character->GetAbility<GhostAbility>(), nullptr);
  // Initialized again, the unit's own abilities come back.
  character->Pick();
  EXPECT_TRUE(movement()->IsActive());
  // Once from the spawn and once from Pick, since the journal was not cleared in between.
  EXPECT_EQ(JournalCount("Movement.Initialize"), 2);
}

TEST_F(UnitTest, AbilityDestroyedBehindTheUnitsBackReadsAsGone) {
  Spawn();
  // Caches the interface key, so the check after the destruction also covers an entry that pointed
  // to Movement.
  EXPECT_EQ(character->GetAbility<IPassiveAbility>(), movement());
  Engine::Object::Destroy(footsteps()->gameObject());
  Engine::Object::Destroy(movement()->gameObject());
  Step();
  EXPECT_EQ(JournalCount("Movement.Dispose"), 1);  // reported by the ability itself
  EXPECT_EQ(character->GetAbility<MovementAbility>(), nullptr);
  // A cached ability that was destroyed reads as null, unlike one that was removed but still
  // exists. The lookup does not fall through to another ability either.
  EXPECT_EQ(character->GetAbility<IPassiveAbility>(), nullptr);
  // Attack and Camera remain; entries of destroyed abilities are left out of the result.
  EXPECT_EQ(character->GetAbilities<JournalAbility>().size(), 2u);
  EXPECT_EQ(Lifetime::GetList<IPassiveAbility>().Count(), 0);
  Engine::Object::Destroy(character->gameObject());
  Step();
  // Still one: destroying the unit must not dispose again an ability that already reported its own
  // end.
  EXPECT_EQ(JournalCount("Movement.Dispose"), 1);
  EXPECT_EQ(JournalCount("Camera.Dispose"), 1);
  EXPECT_EQ(log.Count(LogType::Exception) + log.Count(LogType::Error), 0);
}

TEST_F(UnitTest, DestroyingTheUnitDisposesEveryAbilityOnce) {
  Spawn();
  character->AddAbility<ReportAbility>();
  Engine::Object::Destroy(character->gameObject());
  Step();
  // The added ability is held to the same rule as the four from the template: one disposal and one
  // destruction each.
  for (const char* name : {"Movement", "Footsteps", "Attack", "Camera", "Report"}) {
    EXPECT_EQ(JournalCount(std::string(name) + ".Dispose"), 1) << name;
    EXPECT_EQ(JournalCount(std::string(name) + ".Destroy"), 1) << name;
  }
  EXPECT_EQ(Lifetime::GetList<JournalAbility>().Count(), 0);
  EXPECT_EQ(log.Count(LogType::Exception) + log.Count(LogType::Error), 0);
}

struct Misuse {
  const char* name;
  // Brings the unit into the state the misuse needs; null means the state right after the spawn is
  // already the right one.
  void (*setup)(TestCharacter*);
  void (*misuse)(TestCharacter*);
};

class UnitLifecycleMisuse : public UnitsTest, public ::testing::WithParamInterface<Misuse> {};

TEST_P(UnitLifecycleMisuse, IsLoggedAsAnExceptionAndIgnored) {
  Spawn();
  if (GetParam().setup) GetParam().setup(character);
  // Taken by value, because Journal returns the live list and a reference would only be compared
  // with itself.
  const std::vector<std::string> before = Journal();
  // Compared with its earlier value and not with true, since the rows that release the unit first
  // start from false.
  const bool initialized = movement()->IsLifetimeInitialized();
  GetParam().misuse(character);
  EXPECT_EQ(log.Count(LogType::Exception), 1);
  EXPECT_EQ(Journal(), before);
  EXPECT_EQ(movement()->IsLifetimeInitialized(), initialized);
  EXPECT_EQ(character->AbilitiesCount(), 4u);
}

// A named function gives the rows an address to use as their setup where the unit has to be
// disposed beforehand.
void Release(TestCharacter* c) {
  c->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, UnitLifecycleMisuse,
    ::testing::Values(Misuse{"ConstructTwice", nullptr, [](TestCharacter* c) { c->Construct(); }},
                      Misuse{"InitializeTwice", nullptr, [](TestCharacter* c) { c->Initialize(); }},
                      Misuse{"DisposeWhenNotInitialized", &Release, [](TestCharacter* c) { c->Dispose(); }},
                      Misuse{"AbilityInitializedTwice", nullptr,
                             [](TestCharacter* c) { c->GetAbility<MovementAbility>()->AbilityInitialize(c); }},
                      Misuse{"AbilityInitializedByAnotherUnit", &Release,
                             [](TestCharacter* c) {
                               // The other unit has no abilities below it, so creating it writes
                               // nothing to the journal that would upset the comparison.
                               auto* other = Engine::GameObject::Create("Other")->AddComponent<TestCharacter>();
                               c->GetAbility<MovementAbility>()->AbilityInitialize(other);
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

// Abilities added while the unit has not woken yet: when it wakes, discovery finds the same
// ability below it again; it must be owned, constructed and initialized once.
struct EarlyForm {
  const char* name;
  JournalAbility* (*add)(TestCharacter*);
};

class AddAbilityBeforeConstruction : public UnitsTest, public ::testing::WithParamInterface<EarlyForm> {};

// Under the inactive holder the unit stays asleep, so the ability is first listed by the add call
// and then met again by discovery when the holder is switched on.
TEST_P(AddAbilityBeforeConstruction, IsOwnedOnceWhenTheUnitWakes) {
  Engine::GameObject* holder = Engine::GameObject::Create("Holder");
  holder->SetActive(false);
  auto* sleeper = Engine::GameObject::Create("Sleeper", holder->transform())->AddComponent<TestCharacter>();
  JournalAbility* ability = GetParam().add(sleeper);
  ASSERT_NE(ability, nullptr);
  EXPECT_FALSE(ability->IsLifetimeInitialized());
  const std::string name = ability->Name();

  holder->SetActive(true);
  // A count of 2 would mean that discovery listed the early ability a second time.
  EXPECT_EQ(sleeper->AbilitiesCount(), 1u);
  EXPECT_EQ(sleeper->AbilityAt(0), static_cast<IAbility<TestCharacter>*>(ability));
  EXPECT_EQ(ability->Unit(), sleeper);
  EXPECT_TRUE(ability->IsActive());
  // Two entries would show that the add call and the waking unit had each constructed it.
  EXPECT_EQ(JournalCount(name + ".Construct"), 1);
  EXPECT_EQ(JournalCount(name + ".Initialize"), 1);
  EXPECT_EQ(Lifetime::GetList<JournalAbility>().Count(), 1);
  EXPECT_EQ(sleeper->GetAbilities<JournalAbility>().size(), 1u);
  EXPECT_EQ(log.Count(LogType::Exception) + log.Count(LogType::Error), 0);

  // Disposed once too, and nothing is left listed.
  Engine::Object::Destroy(holder);
  Step();
  EXPECT_EQ(JournalCount(name + ".Dispose"), 1);
  EXPECT_EQ(Lifetime::GetList<JournalAbility>().Count(), 0);
  EXPECT_EQ(log.Count(LogType::Exception) + log.Count(LogType::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AddAbilityBeforeConstruction,
    ::testing::Values(EarlyForm{"NewObject",
                                [](TestCharacter* c) -> JournalAbility* { return c->AddAbility<ReportAbility>(); }},
                      EarlyForm{"AbilityTemplate",
                                [](TestCharacter* c) -> JournalAbility* { return c->AddAbility(GhostTemplate()); }},
                      EarlyForm{"TemplateObject",
                                [](TestCharacter* c) -> JournalAbility* {
                                  return c->AddAbility<ReportAbility>(ReportKitTemplate());
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// An ability on an inactive object never wakes, so the engine never calls its OnDestroy. When
// that object is destroyed the ability must still leave the registry: a perceiver that arrives
// afterwards must not be handed the freed object.
TEST_F(UnitTest, AbilityOnAnInactiveObjectLeavesTheRegistryWhenItsObjectIsDestroyed) {
  Spawn(CharacterWithHiddenMovementTemplate());
  ASSERT_TRUE(movement()->IsLifetimeInitialized());
  ASSERT_EQ(Lifetime::GetList<MovementAbility>().Count(), 1);
  ASSERT_EQ(Lifetime::GetList<IPassiveAbility>().Count(), 2);  // movement and the footsteps below it

  Engine::Object::Destroy(movement()->gameObject());
  Step();
  EXPECT_EQ(Lifetime::GetList<MovementAbility>().Count(), 0);
  EXPECT_EQ(Lifetime::GetList<FootstepsAbility>().Count(), 0);
  EXPECT_EQ(Lifetime::GetList<IPassiveAbility>().Count(), 0);
  EXPECT_EQ(Lifetime::GetList<JournalAbility>().Count(), 2);  // attack and camera stay
  EXPECT_EQ(Lifetime::GetCached<MovementAbility>(), nullptr);
  // One entry each for Movement and Footsteps: both were still initialized when their objects were
  // freed.
  EXPECT_EQ(log.Count(LogType::Error, "freed without being disposed"), 2);

  auto* watcher = Engine::GameObject::Create("Watcher")->AddComponent<MovementWatcher>();
  // A watcher created this late is told about abilities already registered, so an empty list shows
  // that no freed one was left there.
  EXPECT_TRUE(watcher->seen.empty());
  EXPECT_EQ(character->GetAbility<MovementAbility>(), nullptr);

  // The unit goes without touching the freed abilities.
  Engine::Object::Destroy(character->gameObject());
  Step();
  // Attack and Camera, the last two registered, are disposed with the unit.
  EXPECT_EQ(Lifetime::GetList<JournalAbility>().Count(), 0);
}

}  // namespace
}  // namespace UnitsTests
