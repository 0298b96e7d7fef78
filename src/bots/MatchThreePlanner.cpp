// Three-in-a-row: the first column's order is the goal; in the next columns the piece that
// belongs higher is swiped up one row at a time.
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "src/bots/MinigamePlanners.h"
#include "src/minigames/MatchThreeAbility.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Gameplay::Bots::Planners {

using GameWorld::Puzzles::MatchThreeAbility;

bool OwnsMatchThree(GameWorld::Puzzles::PuzzleCharacter& puzzle) {
  return puzzle.GetAbility<MatchThreeAbility>() != nullptr;
}

// Plans at most one swipe and returns, so the board is read afresh before the next. Pieces lie row
// by row, row r and column c at index 3 * r + c, and column 0 is only read.
void PlanMatchThree(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out) {
  auto* board = puzzle.GetAbility<MatchThreeAbility>();
  if (board == nullptr || board->targetCamera == nullptr || board->elements.size() != 9 || !board->interactable) return;
  const auto& e = board->elements;
  for (int c = 1; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      const int goal = e[static_cast<std::size_t>(3 * r)]->id;
      if (e[static_cast<std::size_t>(3 * r + c)]->id == goal) continue;
      // Rows above r already match, so only lower ones are searched. With goal 1, 2, 3 and a
      // column 3, 1, 2, the 1 is swiped first, giving 1, 3, 2, and then the 2.
      for (int below = r + 1; below < 3; ++below) {
        if (e[static_cast<std::size_t>(3 * below + c)]->id != goal) continue;
        const Engine::Vector2 from =
            ScreenOf(board->targetCamera.get(), e[static_cast<std::size_t>(3 * below + c)]->transform()->position());
        // The drag runs upwards for 2.5 times minDistance, well past that distance.
        out.Drag(from, from + Engine::Vector2(0.0f, board->minDistance * 2.5f), 6, 1);
        out.Move(from + Engine::Vector2(0.0f, board->minDistance * 2.5f), 4);
        return;
      }
    }
  }
}

}  // namespace Gameplay::Bots::Planners
