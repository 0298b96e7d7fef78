// List helpers: random picks, swap-back removal, id lookups, equality removals, sameness.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/math/Random.h"
#include "src/common/InternalListExtensions.h"
#include "src/common/ListExtensions.h"

namespace CommonTests {
namespace {

namespace ILE = Vellumtide::LifetimeManagement::InternalListExtensions;
using ::testing::ElementsAre;

// Checks the list helpers on small vectors whose results can be worked out by hand. Obj supplies
// the GetInstanceID that the by-id helpers compare, so two distinct objects can count as the same
// item. Swap-back removals fill the hole with the last element, which is why the expected orders
// change after them. Within a test one list is usually carried from call to call, so the
// assertions depend on their order.
struct Obj {
  int id;
  int GetInstanceID() const { return id; }
};

TEST(InternalListExtensions, RandomItemOfEmptyIsNullAndOfOneIsThatOne) {
  Engine::Random::InitState(3);
  Obj a{1};
  EXPECT_EQ(ILE::RandomItem(std::vector<Obj*>{}), nullptr);
  EXPECT_EQ(ILE::RandomItem(std::vector<Obj*>{&a}), &a);
  // An empty list gives the element type's default value, so for ints the result 0 cannot be told
  // from a stored 0.
  EXPECT_EQ(ILE::RandomItem(std::vector<int>{}), 0);
  // Every index is reachable and none beyond.
  std::vector<int> seen(3, 0);
  // With 300 draws over three values each should come up about 100 times; the bound of 50 leaves
  // wide room, and the fixed seed makes the counts repeatable.
  for (int i = 0; i < 300; ++i) ++seen[static_cast<std::size_t>(ILE::RandomItem(std::vector<int>{0, 1, 2}))];
  EXPECT_GT(*std::min_element(seen.begin(), seen.end()), 50);
}

TEST(InternalListExtensions, ShuffledListIsAPermutationAndLeavesTheSourceIntact) {
  Engine::Random::InitState(11);
  const std::vector<int> source = {1, 2, 3, 4, 5, 6, 7, 8};
  bool anyMoved = false;
  // A fair shuffle may return the source order, once in 40320 for eight distinct items, so a
  // change is demanded only once across ten rounds while the permutation check runs in each.
  for (int round = 0; round < 10; ++round) {
    std::vector<int> shuffled = ILE::GetShuffledList(source);
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), source.begin(), source.end()));
    anyMoved = anyMoved || shuffled != source;
  }
  EXPECT_TRUE(anyMoved);
  EXPECT_THAT(source, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
}

TEST(InternalListExtensions, SwapBackAndLastItem) {
  struct Case {
    std::vector<std::string> list;
    std::size_t index;
    std::vector<std::string> expected;
  };
  const Case cases[] = {{{"a", "b", "c"}, 0, {"c", "b"}}, {{"a", "b", "c"}, 2, {"a", "b"}}, {{"a"}, 0, {}}};
  // Each case is copied because the helper edits the list in place and the table is const.
  for (Case c : cases) {
    ILE::RemoveAtSwapBack(c.list, c.index);
    EXPECT_EQ(c.list, c.expected);
  }
  std::vector<std::string> list = {"a", "b", "c", "b"};
  // One call removes one match. The hole at index 1 is filled by the last element, which is itself
  // "b", so the result still reads a, b, c.
  EXPECT_TRUE(ILE::RemoveAndSwapBack(list, std::string("b")));
  EXPECT_THAT(list, ElementsAre("a", "b", "c"));
  EXPECT_FALSE(ILE::RemoveAndSwapBack(list, std::string("z")));
  EXPECT_EQ(ILE::LastItem(list), "c");
  // Unlike RandomItem, LastItem throws on an empty list instead of returning a default.
  EXPECT_THROW(ILE::LastItem(std::vector<int>{}), std::out_of_range);
  std::vector<int> arr = {1, 2, 3};
  ILE::Swap(arr, 0, 2);
  EXPECT_THAT(arr, ElementsAre(3, 2, 1));
}

TEST(InternalListExtensions, ByInstanceId) {
  Obj a{1}, twinOfA{1}, b{2}, c{3};
  std::vector<Obj*> list = {&a, nullptr, &b, &twinOfA, &c};
  // The twin itself sits at index 3, but a shares its id 1 and comes first, so the lookup stops at
  // 0.
  EXPECT_EQ(ILE::IndexOfByID(list, &twinOfA), 0);
  EXPECT_TRUE(ILE::ContainsByID(list, &c));
  // The list does hold a null at index 1, yet searching for null gives -1: null entries are
  // skipped, not matched.
  EXPECT_EQ(ILE::IndexOfByID(list, static_cast<Obj*>(nullptr)), -1);
  EXPECT_FALSE(ILE::AddUniqueByID(list, &twinOfA));
  Obj d{4};
  EXPECT_TRUE(ILE::AddUniqueByID(list, &d));
  // Both entries with id 1 go, and the remaining items keep their order, unlike the swap-back
  // removal below, where d takes the place of b.
  EXPECT_EQ(ILE::RemoveAllByID(list, &a), 2);
  EXPECT_THAT(list, ElementsAre(nullptr, &b, &c, &d));
  EXPECT_TRUE(ILE::RemoveByIDSwapBack(list, &b));
  EXPECT_THAT(list, ElementsAre(nullptr, &d, &c));
  EXPECT_TRUE(ILE::RemoveByID(list, &d));
  EXPECT_THAT(list, ElementsAre(nullptr, &c));
  EXPECT_FALSE(ILE::RemoveByID(list, &d));
  // The return value is the number of null entries taken out of the list.
  EXPECT_EQ(ILE::CheckEmptyItems(list), 1);
  EXPECT_THAT(list, ElementsAre(&c));
}

TEST(InternalListExtensions, ByEquality) {
  std::vector<int> list = {1, 2, 1, 3, 1};
  EXPECT_EQ(ILE::RemoveAll(list, 1), 3);
  EXPECT_THAT(list, ElementsAre(2, 3));
  list = {1, 2, 3, 4, 2};
  // This overload takes a set of values to drop: 2, 4 and the second 2 go, hence 3.
  EXPECT_EQ(ILE::RemoveAll(list, std::vector<int>{2, 4}), 3);
  EXPECT_THAT(list, ElementsAre(1, 3));
  EXPECT_TRUE(ILE::ContainsAny(list, {9, 3}));
  EXPECT_FALSE(ILE::ContainsAny(list, {9}));
  EXPECT_TRUE(ILE::Replace(list, 3, 7));
  EXPECT_FALSE(ILE::Replace(list, 3, 7));
  EXPECT_THAT(list, ElementsAre(1, 7));
}

TEST(ListExtensions, UniqueAndSwapBack) {
  std::vector<const char*> list;
  const char* x = "x";
  EXPECT_TRUE(ListExtensions::AddUnique(list, x));
  EXPECT_FALSE(ListExtensions::AddUnique(list, x));
  // Null is treated as an ordinary value here: accepted once, refused as a duplicate the second
  // time.
  EXPECT_TRUE(ListExtensions::AddUnique(list, static_cast<const char*>(nullptr)));
  EXPECT_FALSE(ListExtensions::AddUnique(list, static_cast<const char*>(nullptr)));
  std::vector<int> ints = {5, 6, 7};
  EXPECT_TRUE(ListExtensions::RemoveSwapBack(ints, 5));
  EXPECT_THAT(ints, ElementsAre(7, 6));
  EXPECT_FALSE(ListExtensions::RemoveSwapBack(ints, 5));
  ListExtensions::RemoveAtSwapBack(ints, 1);
  EXPECT_THAT(ints, ElementsAre(7));
}

TEST(IEnumerableExtensions, AreAllSame) {
  int x = 1, y = 2;
  EXPECT_TRUE(IEnumerableExtensions::AreAllSame(std::vector<int>{}));
  EXPECT_TRUE(IEnumerableExtensions::AreAllSame(std::vector<int>{5}));
  EXPECT_TRUE(IEnumerableExtensions::AreAllSame(std::vector<int>{5, 5, 5}));
  EXPECT_FALSE(IEnumerableExtensions::AreAllSame(std::vector<int>{5, 5, 6}));
  // Position matters for null: a leading null followed by &x counts as the same, while &x followed
  // by null does not.
  EXPECT_TRUE(IEnumerableExtensions::AreAllSame(std::vector<int*>{nullptr, &x}));
  EXPECT_FALSE(IEnumerableExtensions::AreAllSame(std::vector<int*>{&x, nullptr}));
  EXPECT_FALSE(IEnumerableExtensions::AreAllSame(std::vector<int*>{&x, &y}));
  const std::vector<int>* missing = nullptr;
  // A try block is used instead of EXPECT_THROW so that the message can be checked too; FAIL
  // covers the case where nothing is thrown.
  try {
    IEnumerableExtensions::AreAllSame(missing);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "enumerable");
  }
}

TEST(IEnumerableExtensions, GetRandomStaysInRangeAndRejectsEmpty) {
  const std::vector<int> source = {4, 8, 15};
  // No seed is needed, since membership has to hold for whatever index is drawn.
  for (int i = 0; i < 50; ++i) EXPECT_THAT(source, ::testing::Contains(IEnumerableExtensions::GetRandom(source)));
  EXPECT_THROW(IEnumerableExtensions::GetRandom(std::vector<int>{}), std::out_of_range);
}

}  // namespace
}  // namespace CommonTests
