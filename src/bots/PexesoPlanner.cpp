// Colour pairs: a tap on each button of the first unmatched pair (a player remembers the colours).
#include "engine/core/Transform.h"
#include "src/bots/MinigamePlanners.h"
#include "src/minigames/PexesoAbility.h"
#include "src/minigames/PhysicButton.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Gameplay::Bots::Planners {

using GameWorld::Puzzles::PexesoAbility;

bool OwnsPexeso(GameWorld::Puzzles::PuzzleCharacter& puzzle) {
  return puzzle.GetAbility<PexesoAbility>() != nullptr;
}

// Plans a single pair and returns; the next call scans from the start again, so a pair still not
// set is tapped once more.
void PlanPexeso(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out) {
  auto* pairs = puzzle.GetAbility<PexesoAbility>();
  const Engine::Camera* camera = PuzzleCamera(puzzle);
  if (pairs == nullptr || camera == nullptr) return;
  for (const PexesoAbility::Pexeso& pair : pairs->pexesos) {
    // Pairs already set are passed over; when none is left the plan stays empty.
    if (pair.isSetuped) continue;
    out.Tap(ScreenOf(camera, pair.firstElement->transform()->position()));
    // Three more frames after the tap's four separate the two buttons, which makes 14 frames for
    // the pair.
    out.Move(ScreenOf(camera, pair.firstElement->transform()->position()), 3);
    out.Tap(ScreenOf(camera, pair.secondElement->transform()->position()));
    out.Move(ScreenOf(camera, pair.secondElement->transform()->position()), 3);
    return;
  }
}

}  // namespace Gameplay::Bots::Planners
