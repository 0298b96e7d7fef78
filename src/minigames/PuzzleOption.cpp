#include "src/minigames/PuzzleOption.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleCharacter.h"

namespace GameWorld::Puzzles {

VELLUMTIDE_LIFETIME_TYPE(PuzzleOption, Vellumtide::UnitFramework::AbilityOption<PuzzleAbility>);

PuzzleOption::~PuzzleOption() = default;

void PuzzleOption::Play() {
  if (puzzleTemplate == nullptr) {
    Engine::Debug::LogError("Puzzle option " + kindName + " has no minigame template", this);
    return;
  }
  PuzzleCharacter* copy = puzzleTemplate->Instantiate(nullptr);
  if (copy == nullptr) return;  // the engine logged why
  puzzle.reset(copy);
  copy->Complited.Add(this, &PuzzleOption::Complete);
}

void PuzzleOption::Complete(bool complete) {
  // A copy reports once: the next outcome of the same copy (a second drop, a late cancel) is not
  // counted again, and the copy stops being heard before the listeners run.
  PuzzleCharacter* copy = puzzle.get();
  if (copy != nullptr) {
    copy->Complited.Remove(this, &PuzzleOption::Complete);
    puzzle.reset();
  }
  Complited.Invoke(complete);
  if (copy != nullptr && !copy->gameObject()->IsDestroyRequested()) Engine::Object::Destroy(copy->gameObject());
}

}  // namespace GameWorld::Puzzles
