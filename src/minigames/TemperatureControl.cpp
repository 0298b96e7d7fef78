/*
 * Sets random targets and starting values for a row of sliders, shows the targets as marker
 * heights between two lines, and watches until every slider matches. The option's Play opens the
 * copy, then calls Randomize and Setup in that order, because Setup reads the targets. PassiveAct
 * does the same when the panel was opened without the option. Sliders, targets, markers and lamps
 * belong together by index.
 */
#include "src/minigames/TemperatureControl.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/minigames/PhysicSlider.h"
#include "src/minigames/PuzzleAbility.h"

namespace GameWorld::Puzzles {

using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(TemperatureControlSliders, PuzzleCharacterAbility, IPassiveAbility);
VELLUMTIDE_LIFETIME_TYPE(TemperatureControlPuzzle, PuzzleOption);

TemperatureControlSliders::~TemperatureControlSliders() = default;
TemperatureControlPuzzle::~TemperatureControlPuzzle() = default;

bool TemperatureControlSliders::OnTarget(float value, float target) {
  // A small margin for the float steps of a drag: 0.05 away counts, 0.051 does not.
  return std::fabs(value - target) <= kTolerance + 1e-5f;
}

void TemperatureControlSliders::Randomize() {
  targetValues.clear();
  rightPosition.clear();
  for (PhysicSlider* slider : sliders) {
    // Targets are compared directly with the slider's Value, so each slider's range has to cover 0
    // to 1.
    const float target = Engine::Random::Range(0.0f, 1.0f);
    targetValues.push_back(target);
    float start = 0.0f;
    // Draws again until the start is far enough from the target. kStartDistance must stay below
    // 0.5, because a target of 0.5 has no start farther away than that and the loop would not end.
    do {
      start = Engine::Random::Range(0.0f, 1.0f);
    } while (std::fabs(start - target) <= kStartDistance);
    if (slider != nullptr) slider->SetValue(start);
    rightPosition.push_back(false);
  }
}

void TemperatureControlSliders::Setup() {
  // Set before the early return, so a panel without its lines is not set up again on each
  // PassiveAct.
  isSetup = true;
  if (downLine == nullptr || upLine == nullptr) return;
  const float low = downLine->localPosition().y;
  const float high = upLine->localPosition().y;
  for (std::size_t i = 0; i < targetModel.size() && i < targetValues.size(); ++i) {
    Engine::Vector3 at = targetModel[i]->localPosition();
    // With lines at -1 and 3, a target of 0.25 puts the marker at 0.
    at.y = low + (high - low) * targetValues[i];
    targetModel[i]->set_localPosition(at);
  }
  for (Engine::Renderer* lamp : lampModels)
    if (lamp != nullptr && lamp->sharedMaterial() != nullptr) {
      // Each lamp gets its own material; otherwise colouring one in PassiveAct would recolour
      // everything sharing that material.
      auto own = Engine::Material::Create(*lamp->sharedMaterial());
      own->set_color(wrong);
      lamp->set_sharedMaterial(own);
    }
}

void TemperatureControlSliders::PassiveAct() {
  // Opened without its station option (a test, a preview): it draws its own set-up rather than
  // reporting an empty panel as solved.
  if (!isSetup) {
    // Targets that already match the slider count are kept, so only the missing Setup is run.
    if (targetValues.size() != sliders.size()) Randomize();
    Setup();
  }
  // Starting from false for an empty row keeps a panel without sliders from counting as solved. A
  // null slider counts as off target and blocks success as well.
  bool all = !sliders.empty();
  for (std::size_t i = 0; i < sliders.size() && i < targetValues.size(); ++i) {
    const bool on = sliders[i] != nullptr && OnTarget(sliders[i]->Value(), targetValues[i]);
    rightPosition[i] = on;
    if (i < lampModels.size() && lampModels[i] != nullptr && lampModels[i]->sharedMaterial() != nullptr)
      lampModels[i]->sharedMaterial()->set_color(on ? right : wrong);
    all = all && on;
  }
  // Only current values matter: the panel is solved as soon as all sliders match in one pass, even
  // during a drag.
  if (all && Unit() != nullptr) Unit()->Report(true);
}

void TemperatureControlPuzzle::Play() {
  // Must come first, since it creates the copy that Puzzle() returns; a failed opening leaves that
  // null.
  PuzzleOption::Play();
  PuzzleCharacter* copy = Puzzle();
  if (copy == nullptr) return;
  if (auto* panel = copy->GetAbility<TemperatureControlSliders>()) {
    panel->Randomize();
    panel->Setup();
  }
}

}  // namespace GameWorld::Puzzles
