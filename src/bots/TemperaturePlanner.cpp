// Temperature control: each slider off its target is dragged from its handle to the marked height.
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "src/bots/MinigamePlanners.h"
#include "src/minigames/PhysicSlider.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/TemperatureControl.h"

namespace Gameplay::Bots::Planners {

using GameWorld::Puzzles::TemperatureControlSliders;

bool OwnsTemperature(GameWorld::Puzzles::PuzzleCharacter& puzzle) {
  return puzzle.GetAbility<TemperatureControlSliders>() != nullptr;
}

// Handles one slider per plan. The next call reads the values afresh, so a slider that missed its
// target is dragged again.
void PlanTemperature(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out) {
  auto* panel = puzzle.GetAbility<TemperatureControlSliders>();
  if (panel == nullptr) return;
  // Bounded by both lists, so a slider without a target value is left alone.
  for (std::size_t i = 0; i < panel->sliders.size() && i < panel->targetValues.size(); ++i) {
    PhysicSlider* slider = panel->sliders[i];
    if (slider == nullptr || slider->handle == nullptr || slider->targetCamera == nullptr) continue;
    if (TemperatureControlSliders::OnTarget(slider->Value(), panel->targetValues[i])) continue;
    // The target value is the fraction of the way from start to end: 0.25 is a quarter of the way
    // along.
    const Engine::Vector3 goal =
        Engine::Vec::Lerp(slider->startPoint->position(), slider->endPoint->position(), panel->targetValues[i]);
    // Both points go through the slider's own camera, so they share one screen space. With 10
    // moves and 2 frames of rest the drag takes 16 frames.
    out.Drag(ScreenOf(slider->targetCamera.get(), slider->handle->transform()->position()),
             ScreenOf(slider->targetCamera.get(), goal), 10, 2);
    return;
  }
}

}  // namespace Gameplay::Bots::Planners
