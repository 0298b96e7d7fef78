/*
 * Holds the table that pairs each minigame's name with its test and its planning function, and the
 * camera helpers that planners share.
 */
#include "src/bots/MinigamePlanners.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Gameplay::Bots {

namespace Planners {

Engine::Vector2 ScreenOf(const Engine::Camera* camera, const Engine::Vector3& world) {
  // `camera` must not be null; planners check it first. The depth in z is dropped.
  const Engine::Vector3 p = camera->WorldToScreenPoint(world);
  return Engine::Vector2(p.x, p.y);
}

const Engine::Camera* PuzzleCamera(GameWorld::Puzzles::PuzzleCharacter& puzzle) {
  // Searches below the puzzle's object and may find nothing.
  return puzzle.gameObject()->GetComponentInChildren<Engine::Camera>();
}

}  // namespace Planners

const std::vector<MinigamePlanner>& MinigamePlanners() {
  using namespace Planners;
  // Built once on the first call, so the returned reference stays valid.
  static const std::vector<MinigamePlanner> planners{
      {"wiring", OwnsWiring, PlanWiring},
      {"code lock", OwnsCodeLock, PlanCodeLock},
      {"three in a row", OwnsMatchThree, PlanMatchThree},
      {"colour pairs", OwnsPexeso, PlanPexeso},
      {"temperature control", OwnsTemperature, PlanTemperature},
      {"engine positioning", OwnsEngine, PlanEngine},
      {"network restart", OwnsNetworkRestart, PlanNetworkRestart},
  };
  return planners;
}

}  // namespace Gameplay::Bots
