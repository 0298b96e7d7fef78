// Engine positioning: the slider's handle dragged to the middle of its track (the engine
// straight), then a wait while the hold timer runs.
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "src/bots/MinigamePlanners.h"
#include "src/minigames/EnginePositioning.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Gameplay::Bots::Planners {

using GameWorld::Puzzles::EngineSliderAbility;

bool OwnsEngine(GameWorld::Puzzles::PuzzleCharacter& puzzle) {
  return puzzle.GetAbility<EngineSliderAbility>() != nullptr;
}

void PlanEngine(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out) {
  auto* engine = puzzle.GetAbility<EngineSliderAbility>();
  if (engine == nullptr || engine->slider == nullptr || engine->slider->handleRect() == nullptr) return;
  if (engine->InZone()) {
    out.Move(Engine::Vector2(1.0f, 1.0f), 5);  // holding: let the timer run
    return;
  }
  const Engine::Vector2 from = engine->slider->handleRect()->worldRect().center();
  const Engine::Vector2 middle = Engine::RectTransform::Of(engine->slider->gameObject())->worldRect().center();
  out.Drag(from, Engine::Vector2(middle.x, from.y), 10, 2);
}

}  // namespace Gameplay::Bots::Planners
