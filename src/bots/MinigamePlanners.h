#pragma once
// The planners of the minigames a bot can play, one pair of functions per minigame (each in a
// file of its own), gathered by MinigamePlanners().
#include "engine/core/Types.h"
#include "src/bots/MinigameSolver.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

namespace Gameplay::Bots::Planners {

// Where a camera shows a world point, in screen pixels.
Engine::Vector2 ScreenOf(const Engine::Camera* camera, const Engine::Vector3& world);

// The minigame's own camera (the first camera under its object), or null.
const Engine::Camera* PuzzleCamera(GameWorld::Puzzles::PuzzleCharacter& puzzle);

bool OwnsWiring(GameWorld::Puzzles::PuzzleCharacter& puzzle);
void PlanWiring(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out);
bool OwnsCodeLock(GameWorld::Puzzles::PuzzleCharacter& puzzle);
void PlanCodeLock(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out);
bool OwnsMatchThree(GameWorld::Puzzles::PuzzleCharacter& puzzle);
void PlanMatchThree(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out);
bool OwnsPexeso(GameWorld::Puzzles::PuzzleCharacter& puzzle);
void PlanPexeso(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out);
bool OwnsTemperature(GameWorld::Puzzles::PuzzleCharacter& puzzle);
void PlanTemperature(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out);
bool OwnsEngine(GameWorld::Puzzles::PuzzleCharacter& puzzle);
void PlanEngine(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out);
bool OwnsNetworkRestart(GameWorld::Puzzles::PuzzleCharacter& puzzle);
void PlanNetworkRestart(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out);

}  // namespace Gameplay::Bots::Planners
