// Code lock: once the keypad wakes after a demonstration, the round's buttons in order, the way
// a player repeats what was shown.
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "src/bots/MinigamePlanners.h"
#include "src/minigames/CodeLockAbility.h"
#include "src/minigames/PhysicButton.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Gameplay::Bots::Planners {

using GameWorld::Puzzles::CodeLockAbility;

bool OwnsCodeLock(GameWorld::Puzzles::PuzzleCharacter& puzzle) {
  return puzzle.GetAbility<CodeLockAbility>() != nullptr;
}

void PlanCodeLock(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out) {
  auto* lock = puzzle.GetAbility<CodeLockAbility>();
  const Engine::Camera* camera = PuzzleCamera(puzzle);
  if (lock == nullptr || camera == nullptr || lock->CurrentPhase() != CodeLockAbility::Phase::Input) return;
  for (int i = lock->currentIndex; i < lock->currentStep && i < static_cast<int>(lock->codeList.size()); ++i) {
    out.Tap(ScreenOf(camera, lock->codeList[static_cast<std::size_t>(i)]->transform()->position()));
    out.Move(ScreenOf(camera, lock->codeList[static_cast<std::size_t>(i)]->transform()->position()), 2);
  }
  // Wait for the next demonstration to begin before looking again.
  out.Move(Engine::Vector2(1.0f, 1.0f), 3);
}

}  // namespace Gameplay::Bots::Planners
