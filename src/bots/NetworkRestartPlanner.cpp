// Network restart: a tap once the moving slider is well inside its zone (with room for the two
// frames a tap takes), else wait and look again.
#include <algorithm>

#include "engine/core/Transform.h"
#include "src/bots/MinigamePlanners.h"
#include "src/minigames/PhysicButton.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/RestartInternetAbility.h"

namespace Gameplay::Bots::Planners {

using GameWorld::Puzzles::RestartInternetAbility;

bool OwnsNetworkRestart(GameWorld::Puzzles::PuzzleCharacter& puzzle) {
  return puzzle.GetAbility<RestartInternetAbility>() != nullptr;
}

void PlanNetworkRestart(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out) {
  auto* game = puzzle.GetAbility<RestartInternetAbility>();
  const Engine::Camera* camera = PuzzleCamera(puzzle);
  if (game == nullptr || camera == nullptr || game->tapInternetSlider == nullptr) return;
  const std::size_t i = static_cast<std::size_t>(std::max(game->index, 0));
  if (i >= game->sliderValues.size()) return;
  const Engine::Vector2 tap = ScreenOf(camera, game->tapInternetSlider->transform()->position());
  // Where the slider will be when the release lands, three frames on.
  const float ahead = (game->side ? 1.0f : -1.0f) * game->speed * 0.02f * 3.0f;
  const float value = game->sliderValues[i] + ahead;
  const float margin = 0.03f;
  if (value > game->ZoneLow(i) + margin && value < game->ZoneHigh(i) - margin) {
    out.Down(tap);
    out.Up(tap);
    out.Move(tap, 2);
    return;
  }
  out.Move(tap);
}

}  // namespace Gameplay::Bots::Planners
