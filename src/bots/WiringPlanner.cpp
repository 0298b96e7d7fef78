// Wiring: for the first wire not yet in, a drag from its plug to its socket.
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "src/bots/MinigamePlanners.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/WireAbility.h"
#include "src/minigames/WiresControllerAbility.h"

namespace Gameplay::Bots::Planners {

using GameWorld::Puzzles::WireAbility;
using GameWorld::Puzzles::WiresControllerAbility;

bool OwnsWiring(GameWorld::Puzzles::PuzzleCharacter& puzzle) {
  return puzzle.GetAbility<WiresControllerAbility>() != nullptr;
}

// Plans one wire and returns. The scan starts over on the next call, so a wire whose drop missed
// is still unconnected and is tried again.
void PlanWiring(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out) {
  auto* wiring = puzzle.GetAbility<WiresControllerAbility>();
  if (wiring == nullptr || wiring->camera == nullptr) return;
  for (WireAbility* wire : wiring->Wires()) {
    // Wires already in, or lacking a plug model or a socket to aim at, are passed over; if none
    // remains the plan stays empty.
    if (wire == nullptr || wire->connected || wire->targetEnd == nullptr || wire->wireModel == nullptr) continue;
    // With the default 12 moves and 6 frames of rest, this drag takes 22 frames.
    out.Drag(ScreenOf(wiring->camera.get(), wire->wireModel->position()),
             ScreenOf(wiring->camera.get(), wire->targetEnd->transform()->position()));
    return;
  }
}

}  // namespace Gameplay::Bots::Planners
