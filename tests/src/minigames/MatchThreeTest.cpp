// Three-in-a-row played by swipes through the minigame camera: the opening shuffle keeps each
// piece in its column and is never already solved; swipes up, down and sideways swap as they
// should; a scripted solution lines up every row.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "MinigameTest.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "src/minigames/MatchThreeAbility.h"
#include "src/minigames/PuzzleCharacter.h"

namespace {

using Engine::Vector2;
using GameWorld::Puzzles::MatchThreeAbility;

// Fixture around a board of nine slots numbered row by row, so slot k is row k / 3 and column k %
// 3. Pieces are compared by pointer, which tells two pieces of the same kind apart.
class MatchThreeTest : public MinigameTests::MinigameTest {
 protected:
  // The ASSERT in OpenBoard only leaves OpenBoard, so the board is checked again here, where a
  // fatal failure keeps the test body from running.
  void SetUp() override {
    MinigameTest::SetUp();
    OpenBoard();
    ASSERT_NE(board, nullptr);
  }
  void OpenBoard() {
    puzzle = Content::MatchThreeTemplate().Instantiate();
    ASSERT_NE(puzzle, nullptr);
    puzzle->Complited.Add([this](bool solved) { outcomes.push_back(solved); });
    board = puzzle->GetAbility<MatchThreeAbility>();
    Step();
  }
  // Aims at the slot's fixed position, not at a piece, so the point stays right after pieces have
  // been swapped.
  Vector2 SlotScreen(int k) const {
    return Screen(board->targetCamera.get(), board->positions[static_cast<std::size_t>(k)]);
  }
  // A swipe from slot k by `by` pixels, then the swap's time.
  void Swipe(int k, const Vector2& by) {
    Drag(SlotScreen(k), SlotScreen(k) + by, 5, 1);
    // The swap takes time, and the tests read the order, the exact positions and `interactable`
    // straight after a swipe, so it has to be over by then.
    Wait(0.7f);
  }
  std::vector<int> Kinds() const {
    std::vector<int> kinds;
    for (MatchElement* e : board->elements) kinds.push_back(e->id);
    return kinds;
  }

  MatchThreeAbility* board = nullptr;
};

TEST_F(MatchThreeTest, TheShuffleKeepsColumnsAndIsNeverSolvedAtOpening) {
  for (int opening = 0; opening < 30; ++opening) {
    SCOPED_TRACE(opening);
    // SetUp has already opened the first board. Later rounds destroy the old copy and run a frame
    // before opening another, so two boards do not overlap.
    if (opening > 0) {
      Engine::Object::Destroy(puzzle->gameObject());
      Step();
      OpenBoard();
    }
    EXPECT_FALSE(board->GetStatus()) << "a solved board is drawn again";
    EXPECT_TRUE(board->interactable);
    for (int k = 0; k < 9; ++k) {
      MatchElement* e = board->elements[static_cast<std::size_t>(k)];
      EXPECT_EQ(e->transform()->GetSiblingIndex(), k) << "sibling order is slot order";
      EXPECT_NEAR(e->transform()->position().x, board->positions[static_cast<std::size_t>(k)]->position().x, 1e-4f);
      EXPECT_NEAR(e->transform()->position().y, board->positions[static_cast<std::size_t>(k)]->position().y, 1e-4f);
    }
    for (int c = 0; c < 3; ++c) {
      std::set<int> kinds;
      // Column c holds slots c, c + 3 and c + 6. Three different ids in three slots mean no kind
      // is missing or doubled in that column.
      for (int r = 0; r < 3; ++r) kinds.insert(board->elements[static_cast<std::size_t>(3 * r + c)]->id);
      EXPECT_EQ(kinds.size(), 3u) << "column " << c << " keeps one piece of each kind";
    }
  }
}

TEST_F(MatchThreeTest, SwipesSwapWithTheRightNeighbourOrNothing) {
  // Three times the swipe threshold, so these swipes count clearly; the short case below uses half
  // of it.
  const float far = board->minDistance * 3.0f;
  struct Case {
    const char* name;
    int slot;
    Vector2 by;
    int swappedWith;  // -1: nothing moves
  };
  // Up means slot - 3 and down means slot + 3: 4 goes to 1 and 2 goes to 5, while 0 would go to -3
  // and 7 to 10, both off the board. The cases run one after another on the same board, so each
  // takes its own `before`.
  const Case cases[] = {
      {"up from the middle row", 4, {0.0f, far}, 1},
      {"down from the top row", 2, {0.0f, -far}, 5},
      {"sideways counts as down", 3, {far, 0.0f}, 6},
      {"up from the top row leaves the board", 0, {0.0f, far}, -1},
      {"down from the bottom row leaves the board", 7, {0.0f, -far}, -1},
      {"too short a swipe", 4, {0.0f, board->minDistance * 0.5f}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MatchElement*> before = board->elements;
    Swipe(c.slot, c.by);
    std::vector<MatchElement*> expected = before;
    if (c.swappedWith >= 0)
      std::swap(expected[static_cast<std::size_t>(c.slot)], expected[static_cast<std::size_t>(c.swappedWith)]);
    // Comparing the whole list also proves that no piece outside the swapped pair moved.
    EXPECT_EQ(board->elements, expected);
    EXPECT_TRUE(board->interactable);
    if (c.swappedWith >= 0) {
      // The piece sits exactly on its new slot.
      const auto* moved = board->elements[static_cast<std::size_t>(c.swappedWith)];
      EXPECT_FLOAT_EQ(moved->transform()->position().y,
                      board->positions[static_cast<std::size_t>(c.swappedWith)]->position().y);
    }
  }
  // A swipe that starts on no piece does nothing.
  const std::vector<MatchElement*> before = board->elements;
  Drag(Vector2(3.0f, 3.0f), Vector2(3.0f, 3.0f + far), 5, 1);
  Wait(0.7f);
  EXPECT_EQ(board->elements, before);
}

TEST_F(MatchThreeTest, AScriptedSolutionLinesUpEveryRow) {
  // Column 0's order is the goal; a piece that belongs higher in another column goes up a row.
  for (int moves = 0; moves < 12 && outcomes.empty(); ++moves) {
    // One swipe per round: `moved` ends all three loops, so the next round scans the board as the
    // swap left it. A column needs at most three swaps to be sorted, two columns six, so twelve
    // rounds are ample.
    bool moved = false;
    for (int c = 1; c < 3 && !moved; ++c)
      for (int r = 0; r < 3 && !moved; ++r) {
        const int goal = board->elements[static_cast<std::size_t>(3 * r)]->id;
        if (board->elements[static_cast<std::size_t>(3 * r + c)]->id == goal) continue;
        // Rows above r already match and a column holds each kind once, so the wanted piece can
        // only be lower. With goal A, B, C and a column C, A, B, slot r = 1 goes up to give A, C,
        // B, then r = 2 goes up to give A, B, C.
        for (int below = r + 1; below < 3 && !moved; ++below)
          if (board->elements[static_cast<std::size_t>(3 * below + c)]->id == goal) {
            Swipe(3 * below + c, Vector2(0.0f, board->minDistance * 3.0f));
            moved = true;
          }
      }
    ASSERT_TRUE(moved || !outcomes.empty()) << "no move left yet unsolved";
  }
  EXPECT_TRUE(board->GetStatus());
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(board->lights->sharedMaterial(), board->enable.get()) << "the indicator shows solved";
}

}  // namespace
