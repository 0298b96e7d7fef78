// Live lists and their enumerators while the list changes under them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>

#include "TestTypes.h"
#include "src/framework/support/EngineFixture.h"

namespace FrameworkTests {
namespace {

using ::testing::ElementsAre;

// Exercises the live lists returned by Lifetime::GetList while objects join and leave in the
// middle of a walk. Init and Dispose move the animals in and out of caches kept per type; a list
// walks its own type's cache and then those of its subtypes. Removal fills the hole with the last
// item of the cache, so an open enumerator must still reach items that moved behind it. Targeted
// tests pin single cases with a known order, and a random test checks the same rules over many
// mixes.
class LifetimeListTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Log().clear();
  }
};

// The name is recorded before the callback runs, so an item that the callback disposes still
// counts as seen. The callback may be empty, which is why it is tested before each call.
std::vector<std::string> Walk(LifetimeList<Animal>& list, const std::function<void(Animal*)>& during = {}) {
  std::vector<std::string> seen;
  for (Animal* a : list) {
    seen.push_back(a->name);
    if (during) during(a);
  }
  return seen;
}

TEST_F(LifetimeListTest, SequenceIsOwnCacheThenEachSublistAndToListCopiesIt) {
  Animal a("a");
  Cat c("c");
  Dog d("d");
  Kitten k("k");
  // The objects join in the reverse of the expected order, which shows that the sequence follows
  // the caches and not the time of joining.
  k.Init();
  d.Init();
  c.Init();
  a.Init();
  auto& list = Lifetime::GetList<Animal>();
  EXPECT_EQ(list.Count(), 4);
  EXPECT_THAT(Walk(list), ElementsAre("a", "c", "d", "k"));
  std::vector<Animal*> copy = list.ToList();
  EXPECT_THAT(copy, ElementsAre(&a, &c, &d, &k));
  ILifetime* third = nullptr;
  // Indexes run on across the caches: a is 0, c is 1, d is 2 and k is 3, so index 4 equals the
  // count and is refused.
  EXPECT_TRUE(list.TryGetAtIndex(2, third));
  EXPECT_EQ(third, static_cast<ILifetime*>(&d));
  EXPECT_FALSE(list.TryGetAtIndex(4, third));
  // An interface list converts to the interface pointer of each object.
  auto& pets = Lifetime::GetList<IPet>();
  EXPECT_THAT(pets.ToList(), ElementsAre(static_cast<IPet*>(&c), static_cast<IPet*>(&d), static_cast<IPet*>(&k)));
}

TEST_F(LifetimeListTest, SubtypeAddedBehindTheCursorIsYieldedOnceAndOneAheadIsReachedInOrder) {
  Animal a("a"), b("b");
  Cat c("c");
  a.Init();
  b.Init();
  c.Init();
  Cat behind("behind");  // lands in the Cat cache, behind the cursor once we are at "c"
  Dog ahead("ahead");    // lands in the Dog cache, after everything walked so far
  // "c" is the last item when the callback fires, so the walk may not settle on its end in
  // advance: it must find both the grown Cat cache and the newly filled Dog cache.
  auto seen = Walk(Lifetime::GetList<Animal>(), [&](Animal* x) {
    if (x == &c) {
      behind.Init();
      ahead.Init();
    }
  });
  EXPECT_THAT(seen, ElementsAre("a", "b", "c", "behind", "ahead"));
}

TEST_F(LifetimeListTest, OwnItemAddedDuringTheWalkIsYieldedOnce) {
  Animal a("a"), late("late");
  Cat c("c");
  a.Init();
  c.Init();
  // "late" joins Animal's own cache at index 1, in front of the cursor standing on "c".
  auto seen = Walk(Lifetime::GetList<Animal>(), [&](Animal* x) {
    if (x == &c) late.Init();
  });
  // A fresh walk would give a, late, c. The open one has already passed that cache, so it returns
  // for "late" afterwards.
  EXPECT_THAT(seen, ElementsAre("a", "c", "late"));
}

// Both indexes refer to the original order a0 to a3, not to positions in the cache after the swap.
// The expected names are in the order the walk yields them.
struct RemovalCase {
  const char* name;
  int cursorAt;  // index of the item the removal happens on
  int removed;   // index of the removed item
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const RemovalCase& c, std::ostream* os) {
  *os << c.name;
}

class EnumeratorRemoval : public LifetimeListTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(EnumeratorRemoval, NeitherSkipsNorRepeats) {
  const RemovalCase& rc = GetParam();
  std::vector<std::unique_ptr<Animal>> items;
  for (const char* n : {"a0", "a1", "a2", "a3"}) items.push_back(std::make_unique<Animal>(n));
  for (auto& i : items) i->Init();
  auto seen = Walk(Lifetime::GetList<Animal>(), [&](Animal* x) {
    // Dispose only takes the animal off the list. The unique_ptr keeps the object alive, so later
    // pointer comparisons remain valid.
    if (x == items[static_cast<std::size_t>(rc.cursorAt)].get()) items[static_cast<std::size_t>(rc.removed)]->Dispose();
  });
  EXPECT_EQ(seen, rc.expected);
}

// In "current_first" a3 drops into slot 0 while the cursor is there, so that slot must be read
// again: a0, a3, a1, a2. In "earlier" a3 moves from ahead of the cursor to slot 0 behind it, and
// must still be yielded after a2. In "later" it moves to slot 2, which is still ahead, and needs
// no special care.
INSTANTIATE_TEST_SUITE_P(Cases, EnumeratorRemoval,
                         ::testing::Values(RemovalCase{"current_first", 0, 0, {"a0", "a3", "a1", "a2"}},
                                           RemovalCase{"current_middle", 1, 1, {"a0", "a1", "a3", "a2"}},
                                           RemovalCase{"earlier", 2, 0, {"a0", "a1", "a2", "a3"}},
                                           RemovalCase{"later", 0, 2, {"a0", "a1", "a3"}},
                                           RemovalCase{"last_while_on_it", 3, 3, {"a0", "a1", "a2", "a3"}},
                                           RemovalCase{"last_from_earlier", 1, 3, {"a0", "a1", "a2"}}),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) {
                           return std::string(info.param.name);
                         });

// Random additions and removals across several caches while walking: every object alive for the
// whole walk is yielded exactly once, an object added during the walk (and kept) exactly once,
// nothing twice, and nothing after it left.
// (Built by appending: GCC 12 at -O3 misreports "literal" + std::string as overlapping copies.)
std::string Label(char prefix, int number) {
  std::string label(1, prefix);
  label.append(std::to_string(number));
  return label;
}

TEST_F(LifetimeListTest, RandomChangesDuringAWalkKeepTheEnumerationExact) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    // The standard fixes the output of mt19937 for a given seed, so the seed named in a failure
    // message is enough to replay the same picks.
    std::mt19937 rng(seed);
    // Owns each animal until the seed is finished, including disposed ones. No address is reused
    // during the walk, so pointers can serve as identities in the sets and the map.
    std::vector<std::unique_ptr<Animal>> pool;
    auto make = [&](int kind, const std::string& name) -> Animal* {
      switch (kind) {
        case 0:
          pool.push_back(std::make_unique<Animal>(name));
          break;
        case 1:
          pool.push_back(std::make_unique<Cat>(name));
          break;
        case 2:
          pool.push_back(std::make_unique<Dog>(name));
          break;
        default:
          pool.push_back(std::make_unique<Kitten>(name));
          break;
      }
      // The pointer stays valid as the pool grows, because reallocation moves the unique_ptrs and
      // not the animals.
      return pool.back().get();
    };
    // Mirrors what the list should contain. Its order is irrelevant; only membership is checked at
    // the end.
    std::vector<Animal*> alive;
    for (int i = 0; i < 12; ++i) {
      Animal* a = make(static_cast<int>(rng() % 4), Label('s', i));
      a->Init();
      alive.push_back(a);
    }
    std::set<Animal*> initial(alive.begin(), alive.end()), removed, added;
    std::map<Animal*, int> yielded;
    int step = 0;
    for (Animal* a : Lifetime::GetList<Animal>()) {
      // Checked on arrival, before this step's changes, so an item disposed in an earlier step is
      // caught if it is still yielded.
      ASSERT_TRUE(a->initialized) << "seed " << seed << ": yielded an object that left";
      ++yielded[a];
      const int changes = static_cast<int>(rng() % 3);
      for (int c = 0; c < changes; ++c) {
        if (rng() % 2 == 0 && !alive.empty()) {
          // The pick may be the very item the cursor stands on, or one already yielded, or one
          // still ahead.
          const std::size_t i = rng() % alive.size();
          Animal* gone = alive[i];
          alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(i));
          gone->Dispose();
          removed.insert(gone);
        } else if (step < 40) {
          Animal* fresh = make(static_cast<int>(rng() % 4), Label('n', step));
          fresh->Init();
          alive.push_back(fresh);
          added.insert(fresh);
        }
      }
      ++step;
    }
    // Removed items may have been yielded once or not at all, depending on when they left; those
    // still alive must appear exactly once.
    for (auto& [item, times] : yielded) ASSERT_EQ(times, 1) << "seed " << seed << ": repeated " << item->name;
    for (Animal* a : alive) {
      ASSERT_EQ(yielded.count(a), 1u) << "seed " << seed << ": skipped " << a->name
                                      << (initial.count(a) ? " (there from the start)" : " (added)");
    }
    // Empties the list before the pool frees the animals, so the next seed starts from nothing.
    for (Animal* a : alive) a->Dispose();
  }
}

TEST_F(LifetimeListTest, NestedWalksAndEarlyExitLeaveNoEnumeratorRegistered) {
  Animal a("a"), b("b");
  a.Init();
  b.Init();
  auto& list = Lifetime::GetList<Animal>();
  int pairs = 0;
  for (Animal* x : list) {
    for (Animal* y : list) {
      if (x != y) ++pairs;
    }
    // The inner enumerator must be gone as soon as its loop ends, leaving just the outer one
    // registered.
    EXPECT_EQ(list.liveEnumerators(), 1u);
  }
  EXPECT_EQ(pairs, 2);
  for (Animal* x : list) {
    // Leaving by break never reaches the end of the list, so the enumerator has to unregister when
    // it is destroyed.
    if (x == &a) break;
  }
  EXPECT_EQ(list.liveEnumerators(), 0u);
}

TEST_F(LifetimeListTest, ExplicitEnumeratorResetsAndDisposes) {
  Animal a("a"), b("b");
  a.Init();
  b.Init();
  auto& list = Lifetime::GetList<Animal>();
  auto e = list.GetEnumerator();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), &a);
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), &b);
  EXPECT_FALSE(e.MoveNext());
  EXPECT_EQ(e.Current(), nullptr);
  // Reset makes a finished enumerator start again from the first item, whereas after Dispose it is
  // unregistered and MoveNext stays false.
  e.Reset();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), &a);
  e.Dispose();
  EXPECT_EQ(list.liveEnumerators(), 0u);
  EXPECT_FALSE(e.MoveNext());
}

TEST_F(LifetimeListTest, ReplayToANewPerceiverSurvivesRemovalsFromItsOwnHandler) {
  std::vector<std::unique_ptr<Animal>> items;
  for (const char* n : {"a", "b", "c", "d"}) items.push_back(std::make_unique<Animal>(n));
  for (auto& i : items) i->Init();
  Hook<Animal> p;
  std::vector<std::string> heard;
  // The handlers are set before AddPerceiver because the replay of existing items runs inside that
  // call.
  p.initialized = [&](Animal* x) {
    heard.push_back("+" + x->name);
    if (x->name == "b") items[0]->Dispose();  // "d" swaps into slot 0, behind the replay
  };
  p.disposed = [&](Animal* x) { heard.push_back("-" + x->name); };
  Lifetime::AddPerceiver<Animal>(&p);
  // Disposing a during "+b" turns the cache into d, b, c. "-a" is heard at once, from within the
  // handler; then the replay delivers d, which moved behind it, before going on to c.
  EXPECT_THAT(heard, ElementsAre("+a", "+b", "-a", "+d", "+c"));
}

}  // namespace
}  // namespace FrameworkTests
