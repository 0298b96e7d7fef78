// The registry's reports, lookups, perceivers, observers and callbacks, on plain objects that
// report each moment by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include <map>
#include "TestTypes.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "src/framework/support/EngineFixture.h"

namespace FrameworkTests {
namespace {

using ::testing::ElementsAre;

class LifetimeRegistry : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Cleared after the engine has started, so a test's expected entries begin with its own first
    // event.
    Log().clear();
  }
};

// Gives the names in list order. The dynamic_cast reaches Plain from an interface pointer as well,
// but an item that is not a Plain would give null and crash here.
template <class T>
std::vector<std::string> Names(LifetimeList<T>& list) {
  std::vector<std::string> out;
  for (T* item : list) out.push_back(dynamic_cast<Plain*>(item)->name);
  return out;
}

TEST_F(LifetimeRegistry, GetCachedIsNullWithoutObjectsAndTheEarliestAliveOtherwise) {
  // A known type without live objects gives null, unlike a type outside the catalogue, which
  // throws.
  EXPECT_EQ(Lifetime::GetCached<Animal>(), nullptr);
  Animal a("a"), b("b"), c("c");
  a.Init();
  b.Init();
  c.Init();
  EXPECT_EQ(Lifetime::GetCached<Animal>(), &a);
  // Swap-back: the last one takes the freed first slot.
  a.Dispose();
  EXPECT_EQ(Lifetime::GetCached<Animal>(), &c);
  // From a, b, c the removal of a moves c into slot 0 and leaves b in slot 1. After a removal,
  // list order is therefore no longer order of arrival, and GetCached follows the list.
  EXPECT_THAT(Names(Lifetime::GetList<Animal>()), ElementsAre("c", "b"));
}

TEST_F(LifetimeRegistry, GetCachedFallsBackToTheFirstNonEmptySublist) {
  Dog dog("dog");
  Kitten kitten("kitten");
  // The kitten arrives before the dog, yet the dog is returned for Animal below: the order of the
  // sublists decides, not the order of arrival.
  kitten.Init();
  dog.Init();
  // Animal's own cache is empty; sublists are ordered by type name: Cat, Dog, Kitten.
  EXPECT_EQ(Lifetime::GetCached<Animal>(), &dog);
  // No plain Cat is alive, so the lookup falls through to the Kitten sublist.
  EXPECT_EQ(Lifetime::GetCached<Cat>(), &kitten);
  EXPECT_EQ(Lifetime::GetCached<IPet>(), &dog);
  EXPECT_EQ(Lifetime::GetList<ILifetime>().Count(), 2);
}

TEST_F(LifetimeRegistry, ObjectsAreListedUnderTheirTypeBasesAndInterfacesOnly) {
  Cat cat("cat");
  cat.Init();
  EXPECT_EQ(Lifetime::GetList<Cat>().Count(), 1);
  EXPECT_EQ(Lifetime::GetList<Animal>().Count(), 1);
  EXPECT_EQ(Lifetime::GetList<Plain>().Count(), 1);
  EXPECT_EQ(Lifetime::GetList<IPet>().Count(), 1);
  // Listing goes upwards only: neither the derived Kitten nor the sibling Dog gains an entry.
  EXPECT_EQ(Lifetime::GetList<Kitten>().Count(), 0);
  EXPECT_EQ(Lifetime::GetList<Dog>().Count(), 0);
  cat.Dispose();
  EXPECT_EQ(Lifetime::GetList<Animal>().Count(), 0);
  EXPECT_EQ(Lifetime::GetList<IPet>().Count(), 0);
}

TEST_F(LifetimeRegistry, IndexerOutOfRangeNamesTheType) {
  Animal a("a");
  a.Init();
  auto& list = Lifetime::GetList<Animal>();
  EXPECT_EQ(list[0], &a);
  try {
    // With one object in the list, index 1 equals the count and is the first invalid one.
    list[1];
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "FrameworkTests::Animal");
  }
  // A negative index is refused as well and does not wrap round to a large one.
  EXPECT_THROW(list[-1], std::out_of_range);
}

TEST_F(LifetimeRegistry, PerceiverCreatedLaterHearsOfEveryLiveObjectInOrderAndBalancesOnDisposal) {
  Animal a("a"), b("b"), c("c");
  a.Init();
  b.Init();
  c.Init();
  Keeper keeper("k");
  // The keeper arrives last, so all three entries come from a replay of the list and not from live
  // reports.
  keeper.Init();
  EXPECT_THAT(Log(), ElementsAre("k +animal a", "k +animal b", "k +animal c"));
  Log().clear();
  b.Dispose();
  keeper.Dispose();
  // Removing b moves c into its slot and leaves a, c. The keeper's own disposal then replays a
  // departure for these two, so its three arrivals are matched by three departures.
  EXPECT_THAT(Log(), ElementsAre("k -animal b", "k -animal a", "k -animal c"));
  Log().clear();
  c.Dispose();
  EXPECT_TRUE(Log().empty()) << "a departed perceiver is not told any more";
}

TEST_F(LifetimeRegistry, PerceiversAreInheritedFromTheBaseClass) {
  Dog d("d");
  // The dog is alive before the keeper arrives, so this covers the replay for inherited
  // perceivers.
  d.Init();
  HeadKeeper head("h");
  head.Init();
  // One dog gives two entries, as it is reported once as an Animal and once as an IPet.
  EXPECT_THAT(Log(), ElementsAre("h +animal d", "h +pet d"));
}

TEST_F(LifetimeRegistry, SelfPerceivingTypeIsToldOfItselfOnArrivalAndDeparture) {
  Mirror m("m");
  m.Init();
  Mirror n("n");
  n.Init();
  // m first hears of itself. When n arrives, m hears of n, and n hears of both, the older m before
  // itself.
  EXPECT_THAT(Log(), ElementsAre("m +mirror m", "m +mirror n", "n +mirror m", "n +mirror n"));
  Log().clear();
  // The last entry balances the earlier "m +mirror n": m leaves while n is alive, so it has to be
  // told that n is gone for it. n keeps its own entry open.
  m.Dispose();
  // Its own departure, told to both perceivers, then its replay of what is still alive.
  EXPECT_THAT(Log(), ElementsAre("m -mirror m", "n -mirror m", "m -mirror n"));
}

TEST_F(LifetimeRegistry, PerceiversOfBasesAndInterfacesHearButNotThoseOfDerivedTypes) {
  Hook<Animal> animals;
  Hook<IPet> pets;
  Hook<Kitten> kittens;
  std::vector<std::string> heard;
  animals.initialized = [&](Animal* a) { heard.push_back("animal " + a->name); };
  // The pointer is an interface, so the name is reached by a cast across to Plain.
  pets.initialized = [&](IPet* p) { heard.push_back("pet " + dynamic_cast<Plain*>(p)->name); };
  kittens.initialized = [&](Kitten* k) { heard.push_back("kitten " + k->name); };
  Lifetime::AddPerceiver<Animal>(&animals);
  Lifetime::AddPerceiver<IPet>(&pets);
  Lifetime::AddPerceiver<Kitten>(&kittens);
  Cat cat("cat");
  cat.Init();
  // The base is told before the interface. Kitten derives from Cat, so its perceiver must not hear
  // of a plain cat.
  EXPECT_THAT(heard, ElementsAre("animal cat", "pet cat"));
}

TEST_F(LifetimeRegistry, InitializationAndDisposalReportInTheDocumentedOrder) {
  Cat cat("cat");
  std::vector<std::string> order;
  // Observers are tied to one instance and perceivers to a whole type. Each hook writes the same
  // text for arrival and departure, so the two orders can be compared directly.
  Hook<Cat> catObserver, catPerceiver;
  Hook<Animal> animalObserver, animalPerceiver;
  Hook<IPet> petPerceiver;
  catObserver.initialized = [&](Cat*) { order.push_back("cat observer"); };
  catObserver.disposed = [&](Cat*) { order.push_back("cat observer"); };
  catPerceiver.initialized = [&](Cat*) { order.push_back("cat perceiver"); };
  catPerceiver.disposed = [&](Cat*) { order.push_back("cat perceiver"); };
  animalObserver.initialized = [&](Animal*) { order.push_back("animal observer"); };
  animalObserver.disposed = [&](Animal*) { order.push_back("animal observer"); };
  animalPerceiver.initialized = [&](Animal*) { order.push_back("animal perceiver"); };
  animalPerceiver.disposed = [&](Animal*) { order.push_back("animal perceiver"); };
  petPerceiver.initialized = [&](IPet*) { order.push_back("pet perceiver"); };
  petPerceiver.disposed = [&](IPet*) { order.push_back("pet perceiver"); };
  // The cat is not initialized yet and no events are forced, so registering writes nothing into
  // the order.
  Lifetime::AddObserver<Cat>(&cat, &catObserver, false);
  Lifetime::AddObserver<Animal>(&cat, &animalObserver, false);
  Lifetime::AddPerceiver<Cat>(&catPerceiver);
  Lifetime::AddPerceiver<Animal>(&animalPerceiver);
  Lifetime::AddPerceiver<IPet>(&petPerceiver);
  // The inner lambda takes any pointer type, so one maker serves Cat, Animal and IPet callbacks.
  // It keeps only the text pointer, which is fine for string literals, as they live for the whole
  // program.
  auto note = [&order](const char* what) { return [&order, what](auto*) { order.push_back(what); }; };
  // The second value is the handler's token; each of the eight callbacks gets its own.
  Lifetime::AddInstanceInitializedCallback<Cat>(&cat, {note("cat instance cb"), 1});
  Lifetime::AddInstanceDisposedCallback<Cat>(&cat, {note("cat instance cb"), 2});
  Lifetime::AddInitializedCallback<Cat>({note("cat type cb"), 3});
  Lifetime::AddDisposedCallback<Cat>({note("cat type cb"), 4});
  Lifetime::AddInitializedCallback<Animal>({note("animal type cb"), 5});
  Lifetime::AddDisposedCallback<Animal>({note("animal type cb"), 6});
  Lifetime::AddInitializedCallback<IPet>({note("pet type cb"), 7});
  Lifetime::AddDisposedCallback<IPet>({note("pet type cb"), 8});

  cat.Init();
  // Arrival runs level by level: the exact type, then the base, then the interface. Within a level
  // the order is observers, instance callbacks, perceivers, type callbacks.
  EXPECT_THAT(order, ElementsAre("cat observer", "cat instance cb", "cat perceiver", "cat type cb", "animal observer",
                                 "animal perceiver", "animal type cb", "pet perceiver", "pet type cb"));
  order.clear();
  cat.Dispose();
  // For the exact type the departure swaps the halves: perceivers and type callbacks come before
  // the observer and the instance callback. The Animal level keeps the arrival order, observer
  // first.
  EXPECT_THAT(order, ElementsAre("cat perceiver", "cat type cb", "cat observer", "cat instance cb", "animal observer",
                                 "animal perceiver", "animal type cb", "pet perceiver", "pet type cb"));
}

TEST_F(LifetimeRegistry, ObserversWatchChosenInstances) {
  Cat tom("tom"), kit("kit");
  tom.Init();
  Keeper keeper("k");
  keeper.Init();
  // Drops what the keeper was told of tom when it arrived.
  Log().clear();
  // Uninitialized instance with forced events: registered, not called.
  LifetimeExtensions::AddObserver<Cat>(&kit, &keeper, true);
  EXPECT_TRUE(Log().empty());
  kit.Init();
  // Only this entry is looked for, because the keeper also perceives animals and may log the same
  // arrival as an animal.
  EXPECT_THAT(Log(), ::testing::Contains("k +cat kit"));
  Log().clear();
  // Forced events on an initialized instance call at once, even when already registered.
  Lifetime::AddObserver<Cat>(&tom, &keeper, true);
  Lifetime::AddObserver<Cat>(&tom, &keeper, true);
  EXPECT_THAT(Log(), ElementsAre("k +cat tom", "k +cat tom"));
  Log().clear();
  // A null instance is ignored, even with forced events asked for.
  Lifetime::RemoveObserver<Cat>(nullptr, &keeper, true);
  EXPECT_TRUE(Log().empty());
  // The departing observer is told that every watched instance still alive goes.
  keeper.Dispose();
  // Both cats are still alive, so these departures come from the keeper leaving. A superset is
  // enough, since its departures as a perceiver land in the same log.
  EXPECT_THAT(Log(), ::testing::IsSupersetOf({"k -cat tom", "k -cat kit"}));
  Log().clear();
  tom.Dispose();
  EXPECT_TRUE(Log().empty()) << "the observer was removed with its disposal";
}

TEST_F(LifetimeRegistry, RemoveObserverWithForcedEventsTellsOfDisposal) {
  Cat tom("tom");
  tom.Init();
  Hook<Cat> watcher;
  int disposed = 0;
  watcher.disposed = [&](Cat*) { ++disposed; };
  Lifetime::AddObserver<Cat>(&tom, &watcher, false);
  // tom stays alive; the forced event alone tells the watcher that he is gone for it. This keeps
  // arrivals and departures paired for a watcher that leaves early.
  Lifetime::RemoveObserver<Cat>(&tom, &watcher, true);
  EXPECT_EQ(disposed, 1);
  // The second removal finds no registration, so forcing events calls nothing and the count stays
  // at 1.
  Lifetime::RemoveObserver<Cat>(&tom, &watcher, true);
  EXPECT_EQ(disposed, 1) << "not registered any more";
}

TEST_F(LifetimeRegistry, CallbacksWithCachedAndForcedEvents) {
  Animal a("a");
  Cat c("c");
  a.Init();
  c.Init();
  std::vector<std::string> seen;
  // Makes a callback that writes its sign and the object's name, with a fresh token for each one
  // made.
  auto on = [&seen](const char* what) {
    return LifetimeCallback<Animal>([&seen, what](Animal* x) { seen.push_back(std::string(what) + x->name); },
                                    Engine::NextHandlerToken());
  };
  // Kept in variables because the removal below has to name the same two callbacks.
  const LifetimeCallback<Animal> init = on("+"), gone = on("-");
  // The last argument asks for a replay, so a and c, alive already, are reported at once.
  Lifetime::AddCallbacks<Animal>(init, gone, true);
  EXPECT_THAT(seen, ElementsAre("+a", "+c"));
  seen.clear();
  Dog d("d");
  d.Init();
  a.Dispose();
  // After the replay the callbacks hear live events, and d arrives as an Animal through its base.
  EXPECT_THAT(seen, ElementsAre("+d", "-a"));
  seen.clear();
  Lifetime::RemoveCallbacks<Animal>(init, gone, true);
  // Only c and d are still alive. With "-a" from before, the arrivals of a, c and d each have one
  // departure.
  EXPECT_THAT(seen, ElementsAre("-c", "-d"));
  seen.clear();
  d.Dispose();
  EXPECT_TRUE(seen.empty());
}

TEST_F(LifetimeRegistry, CachedReplayOfACallbackTellsAnObjectCreatedDuringItOnce) {
  Animal a("a"), spawned("spawned");
  a.Init();
  std::map<std::string, int> told;
  // The disposal callback is left out with nullptr.
  Lifetime::AddCallbacks<Animal>(LifetimeCallback<Animal>(
                                     [&](Animal* x) {
                                       ++told[x->name];
                                       // spawned joins the Animal list while that list is being
                                       // replayed. It could be met by the replay and by its own
                                       // report as well, but must be told once. The test on &a
                                       // keeps the handler from initializing it again.
                                       if (x == &a) spawned.Init();
                                     },
                                     Engine::NextHandlerToken()),
                                 nullptr, true);
  EXPECT_EQ(told["a"], 1);
  EXPECT_EQ(told["spawned"], 1);
}

void CountInit(Animal*);
// A plain function cannot capture a local counter, so the count is global and the test resets it
// first.
int g_inits = 0;
void CountInit(Animal*) {
  ++g_inits;
}

TEST_F(LifetimeRegistry, SameCallbackTwiceRunsTwiceAndRemovingDropsOne) {
  g_inits = 0;
  Lifetime::AddInitializedCallback<Animal>(&CountInit);
  // Registrations are not merged: the same function added twice is called twice for one arrival.
  Lifetime::AddInitializedCallback<Animal>(&CountInit);
  Animal a("a");
  a.Init();
  EXPECT_EQ(g_inits, 2);
  // Takes away one of the two registrations, so the next arrival adds one call: 2 + 1 = 3.
  Lifetime::RemoveInitializedCallback<Animal>(&CountInit);
  a.Dispose();
  a.Init();
  EXPECT_EQ(g_inits, 3);
}

TEST_F(LifetimeRegistry, InstanceCallbacksAreForgottenWhenTheInstanceIsDestroyed) {
  auto cat = std::make_unique<Cat>("c");
  int calls = 0;
  Lifetime::AddInstanceInitializedCallback<Cat>(cat.get(), {[&](Cat*) { ++calls; }, 11});
  // Registered for the same instance under its base type, so forgetting the instance has to reach
  // the entries of every type level, not just those of Cat.
  Lifetime::AddInstanceInitializedCallback<Animal>(cat.get(), {[&](Animal*) { ++calls; }, 12});
  cat->Init();
  EXPECT_EQ(calls, 2);
  cat->Destroy();
  // Initializing the same address again stands for a new object placed there, which must not
  // inherit the old callbacks.
  cat->Init();
  EXPECT_EQ(calls, 2) << "a destroyed instance's callbacks are dropped (its address may be reused)";
  // Takes the cat off the registry's lists before its memory is freed.
  cat->Dispose();
}

TEST_F(LifetimeRegistry, DestroyReportOfAnInitializedObjectThrows) {
  Animal a("a");
  a.Init();
  // Disposal has to come before destruction, or the lists would go on holding a pointer to a dead
  // object.
  EXPECT_THROW(Lifetime::OnDestroyed(&a), std::exception);
  a.Dispose();
  EXPECT_NO_THROW(Lifetime::OnDestroyed(&a));
}

TEST_F(LifetimeRegistry, TypesOutsideTheCatalogueAreErrorsThatNameTheType) {
  Stray stray("s");
  try {
    stray.Init();
    // Reached only if Init returns normally, which makes a missing exception a failure.
    FAIL() << "no exception";
  } catch (const MissingLifetimeTypeError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("FrameworkTests::Stray"));
  }
  // Lookups throw too and do not answer null or an empty list, so a forgotten registration is not
  // mistaken for a type without objects.
  EXPECT_THROW(Lifetime::GetCached<Stray>(), MissingLifetimeTypeError);
  EXPECT_THROW(Lifetime::GetList<Stray>(), MissingLifetimeTypeError);
}

TEST_F(LifetimeRegistry, TheCatalogueCoversSubtypesAndImplementors) {
  Lifetime* registry = Lifetime::Instance();
  ASSERT_NE(registry, nullptr);
  const auto& covered = registry->availableTypes();
  // at() throws for a type that is not covered, so a gap fails the test and adds no empty entry.
  auto types = [&](const std::type_info& t) { return covered.at(std::type_index(t)); };
  // A class covers itself first and then its subtypes.
  EXPECT_THAT(types(typeid(Cat)), ElementsAre(std::type_index(typeid(Cat)), std::type_index(typeid(Kitten))));
  // The interface is not among its own entries: it covers only the classes that implement it.
  // Their order is left open here.
  EXPECT_THAT(types(typeid(IPet)),
              ::testing::UnorderedElementsAre(std::type_index(typeid(Cat)), std::type_index(typeid(Dog)),
                                              std::type_index(typeid(Kitten))));
  const DelegateTreeBase& kitten = registry->TreeFor(typeid(Kitten));
  // Checked with ASSERT, as the next line reads through the pointer.
  ASSERT_NE(kitten.parent, nullptr);
  EXPECT_EQ(kitten.parent->type, std::type_index(typeid(Cat)));
  std::vector<std::type_index> interfaces;
  for (const auto* i : kitten.interfaces) interfaces.push_back(i->type);
  // The node holds both interfaces itself, in this order, besides the link to its parent Cat.
  EXPECT_THAT(interfaces, ElementsAre(std::type_index(typeid(IPet)), std::type_index(typeid(ILifetime))));
}

TEST_F(LifetimeRegistry, ClassTemplatesDescribedInlineBecomeNodesWhenNamed) {
  IntBox box("box");
  box.Init();
  // The template instance became a node through IntBox, which names it, and the box is found under
  // it and under Plain.
  EXPECT_EQ(Lifetime::GetCached<Box<int>>(), &box);
  EXPECT_EQ(Lifetime::GetCached<Plain>(), &box);
  EXPECT_THROW(Lifetime::GetCached<Box<float>>(), MissingLifetimeTypeError) << "never named by a registration";
  box.Dispose();
}

// --- re-entrancy ------------------------------------------------------------------------------

TEST_F(LifetimeRegistry, ObjectsInitializedFromInsideAHandlerAreToldOnceToEveryPerceiver) {
  Animal spawned("spawned");
  Hook<Animal> spawner, counter;
  std::map<std::string, int> told;
  // The spawner is registered first, so spawned is initialized in the middle of the report on
  // first, before the counter has had its turn. The name check stops the spawner from reacting to
  // spawned itself.
  spawner.initialized = [&](Animal* a) {
    if (a->name == "first") spawned.Init();
  };
  counter.initialized = [&](Animal* a) { ++told[a->name]; };
  Lifetime::AddPerceiver<Animal>(&spawner);
  Lifetime::AddPerceiver<Animal>(&counter);
  Animal first("first");
  first.Init();
  EXPECT_EQ(told["first"], 1);
  EXPECT_EQ(told["spawned"], 1);
  EXPECT_EQ(Lifetime::GetList<Animal>().Count(), 2);
}

TEST_F(LifetimeRegistry, PerceiverAddedDuringAReportIsCalledInTheSamePassOnce) {
  Hook<Animal> first, late;
  int lateCalls = 0;
  first.initialized = [&](Animal*) { Lifetime::AddPerceiver<Animal>(&late); };
  late.initialized = [&](Animal*) { ++lateCalls; };
  Lifetime::AddPerceiver<Animal>(&first);
  Animal a("a");
  a.Init();
  // Told once, while being added (a is already listed); the running loop skips it.
  EXPECT_EQ(lateCalls, 1);
  Hook<Animal> gone;
  int goneCalls = 0;
  late.disposed = [&](Animal*) { ++goneCalls; };
  a.Dispose();
  // late was told of a by the replay on being added, so it is owed exactly one departure.
  EXPECT_EQ(goneCalls, 1) << "balanced: one disposal for one initialization";
}

TEST_F(LifetimeRegistry, DisposingAnotherObjectFromADisposalHandlerKeepsListsConsistent) {
  Animal a("a"), b("b"), c("c");
  a.Init();
  b.Init();
  c.Init();
  Hook<Animal> chain;
  std::vector<std::string> gone;
  chain.disposed = [&](Animal* x) {
    gone.push_back(x->name);
    // Runs inside the report on a. The check on b.initialized avoids disposing b twice.
    if (x == &a && b.initialized) b.Dispose();
  };
  Lifetime::AddPerceiver<Animal>(&chain);
  a.Dispose();
  EXPECT_THAT(gone, ElementsAre("a", "b"));
  // a, b, c becomes c, b when a goes, and then c alone when b goes from inside the handler.
  EXPECT_THAT(Names(Lifetime::GetList<Animal>()), ElementsAre("c"));
}

TEST_F(LifetimeRegistry, PerceiverThatThrowsStopsTheReportAndPropagates) {
  Hook<Animal> thrower, after;
  int afterCalls = 0;
  thrower.initialized = [](Animal*) { throw std::runtime_error("boom"); };
  after.initialized = [&](Animal*) { ++afterCalls; };
  Lifetime::AddPerceiver<Animal>(&thrower);
  Lifetime::AddPerceiver<Animal>(&after);
  Animal a("a");
  // The exception leaves through Init to the caller, and perceivers behind the thrower are not
  // called.
  EXPECT_THROW(a.Init(), std::runtime_error);
  EXPECT_EQ(afterCalls, 0);
  EXPECT_EQ(Lifetime::GetList<Animal>().Count(), 1) << "the list was updated before the handlers";
}

// --- running state ----------------------------------------------------------------------------

TEST_F(LifetimeRegistry, AfterQuittingEveryCallIsIgnored) {
  Animal a("a");
  a.Init();
  Hook<Animal> hook;
  int calls = 0;
  hook.disposed = [&](Animal*) { ++calls; };
  Lifetime::AddPerceiver<Animal>(&hook);
  // Started before quitting, so any complaint from the calls below would be counted.
  Engine::LogCapture log;
  Engine::Application::BeginQuitting();
  EXPECT_FALSE(Lifetime::IsRunning());
  EXPECT_EQ(Lifetime::Instance(), nullptr);
  EXPECT_EQ(Lifetime::GetCached<Animal>(), nullptr);
  // The list is still usable and simply empty, so callers need no extra check while quitting.
  EXPECT_EQ(Lifetime::GetList<Animal>().Count(), 0);
  // The object is still initialized, yet the hook hears nothing of its end.
  a.Destroy();
  Stray stray("s");
  // The same call throws while the registry runs. After quitting, the type is not even checked.
  EXPECT_NO_THROW(stray.Init());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log.Count(Engine::LogType::Error) + log.Count(Engine::LogType::Exception), 0);
}

TEST_F(LifetimeRegistry, RegistryIsCreatedAtLoadAndStartsFreshAfterARestart) {
  Lifetime* first = Lifetime::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "Lifetime");
  Animal a("a");
  a.Init();
  Engine::Runtime::Shutdown();
  Engine::LogCapture log;
  // The clock is set again after the shutdown and before the engine starts anew.
  Engine::Time::SetClock(&clock_);
  Engine::RuntimeOptions options;
  options.fast = true;
  Engine::Runtime::Initialize(options);
  EXPECT_TRUE(log.Contains("Lifetime initialized"));
  EXPECT_TRUE(Lifetime::IsRunning());
  ASSERT_NE(Lifetime::Instance(), nullptr);
  // a was never disposed, but the new registry does not know it: nothing is carried over from the
  // old one.
  EXPECT_EQ(Lifetime::GetCached<Animal>(), nullptr);
}

TEST_F(LifetimeRegistry, ASecondRegistryDestroysItsOwnObject) {
  Lifetime* first = Lifetime::Instance();
  Engine::GameObject* other = Engine::GameObject::Create("Other");
  other->AddComponent<Lifetime>();
  // The frame gives the extra registry time to be destroyed.
  Frame();
  EXPECT_EQ(Lifetime::Instance(), first);
  // The whole object is gone, not just the extra component, and the first registry stays the
  // instance.
  EXPECT_EQ(Engine::GameObject::Find("Other"), nullptr);
  EXPECT_TRUE(Lifetime::IsRunning());
}

TEST_F(LifetimeRegistry, RegistrySurvivesSceneLoads) {
  Lifetime* first = Lifetime::Instance();
  Engine::SceneManager::Register("Next", [](Engine::Scene) {});
  Engine::SceneManager::LoadScene("Next");
  Frame();
  EXPECT_EQ(Lifetime::Instance(), first);
  // The object that carries the registry outlives the load, not just the pointer to it.
  EXPECT_NE(Engine::GameObject::Find("Lifetime"), nullptr);
}

}  // namespace
}  // namespace FrameworkTests
