#include "src/minigames/PuzzleCharacter.h"

#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Puzzles {

VELLUMTIDE_LIFETIME_TYPE(PuzzleCharacter, Vellumtide::UnitFramework::Unit<PuzzleCharacter>);

PuzzleCharacter::~PuzzleCharacter() = default;

void PuzzleCharacter::Cancel() {
  Report(false);
}

void PuzzleCharacter::Report(bool solved) {
  if (Complited.empty()) return;
  Complited.Invoke(solved);
}

}  // namespace GameWorld::Puzzles
