#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "src/match/ImpostorPick.h"

namespace Gameplay {
namespace {

struct CountCase {
  int requested;
  int players;
  int expected;
};

TEST(ImpostorPickTest, TheCountIsTheLargestWhoseMinimumTheRoomMeets) {
  const std::vector<MinPlayersEntry> table{{1, 4}, {2, 6}, {3, 9}};
  const CountCase cases[] = {
      {3, 6, 2}, {3, 5, 1},  {3, 9, 3},   {3, 10, 3},
      {2, 9, 2}, {1, 10, 1}, {3, 4, 1},   {3, 3, 0},  // too few for one: no impostor, and nothing throws
      {1, 0, 0}, {0, 10, 0}, {-2, 10, 0},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(ImpostorCountFor(c.requested, c.players, table), c.expected)
        << c.requested << " asked, " << c.players << " players";
  }
}

TEST(ImpostorPickTest, ACountMissingFromTheTableIsPassedOverNotThrown) {
  // Only 1 and 3 are known: 2 cannot be checked and is skipped on the way down.
  const std::vector<MinPlayersEntry> gaps{{1, 4}, {3, 9}};
  EXPECT_EQ(ImpostorCountFor(2, 8, gaps), 1);
  EXPECT_EQ(ImpostorCountFor(3, 8, gaps), 1);
  EXPECT_EQ(ImpostorCountFor(3, 9, gaps), 3);
  EXPECT_EQ(ImpostorCountFor(1, 10, {}), 0);
  EXPECT_EQ(MinPlayersFor(2, gaps), -1);
  EXPECT_EQ(MinPlayersFor(3, gaps), 9);
  // The shipped table covers every count the room parameter allows.
  for (int count = 1; count <= 3; ++count) EXPECT_GT(MinPlayersFor(count, DefaultMinPlayersTable()), count);
}

TEST(ImpostorPickTest, DrawsAreDistinctCandidatesAndStopWhenTheyRunOut) {
  Engine::Xorshift128 generator(7);
  const std::vector<int> candidates{3, 5, 8, 13, 21, 34};
  std::vector<int> seen(candidates.size(), 0);
  for (int round = 0; round < 600; ++round) {
    const std::vector<int> drawn = DrawImpostors(candidates, 2, &generator);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NE(drawn[0], drawn[1]);
    for (int actor : drawn) {
      auto at = std::find(candidates.begin(), candidates.end(), actor);
      ASSERT_NE(at, candidates.end()) << actor;
      ++seen[static_cast<std::size_t>(at - candidates.begin())];
    }
  }
  // Uniform enough: each of six is drawn about 200 times in 1200 draws.
  for (int times : seen) EXPECT_GT(times, 120);
  const std::vector<int> all = DrawImpostors({4, 9}, 5, &generator);
  EXPECT_EQ(std::set<int>(all.begin(), all.end()), (std::set<int>{4, 9}));
  EXPECT_TRUE(DrawImpostors({}, 2, &generator).empty());
  EXPECT_TRUE(DrawImpostors({1, 2}, 0, &generator).empty());
}

TEST(ImpostorPickTest, AFixedChoiceNamesThePlayersAndTheRestIsDrawn) {
  Engine::Xorshift128 generator(11);
  const auto nickname = [](int actor) { return "P" + std::to_string(actor); };
  EXPECT_EQ(PickImpostors({1, 2, 3, 4}, 1, {"P3"}, nickname, &generator), (std::vector<int>{3}));
  EXPECT_EQ(PickImpostors({1, 2, 3, 4}, 2, {"P4", "P2"}, nickname, &generator), (std::vector<int>{4, 2}));
  // More names than the room's count: the first ones; a name not in the room is passed over.
  EXPECT_EQ(PickImpostors({1, 2, 3, 4}, 1, {"P9", "P2", "P3"}, nickname, &generator), (std::vector<int>{2}));
  // Fewer names than the count: the rest drawn from the others, never a named one twice.
  const std::vector<int> mixed = PickImpostors({1, 2, 3, 4}, 2, {"P1"}, nickname, &generator);
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed[0], 1);
  EXPECT_NE(mixed[1], 1);
  EXPECT_TRUE(PickImpostors({1, 2}, 0, {"P1"}, nickname, &generator).empty()) << "a count of 0 names nobody";
  EXPECT_EQ(PickImpostors({1, 2}, 1, {}, nickname, &generator).size(), 1u);
}

TEST(ImpostorPickTest, TheSetTextIsSortedSoClientsCompareIt) {
  EXPECT_EQ(ImpostorSetText({7, 2, 5}), "2 5 7");
  EXPECT_EQ(ImpostorSetText({4}), "4");
  EXPECT_EQ(ImpostorSetText({}), "-");
}

}  // namespace
}  // namespace Gameplay
