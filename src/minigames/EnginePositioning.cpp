/*
 * Turns a slider value into an engine angle and completes the task once that angle has stayed in a
 * zone around zero for long enough. EnginePositionsPuzzle::Play opens the copy, hands over the
 * hold time and draws a start value. After that PassiveAct reads the slider on each call, poses
 * the 2D engine, the model and the knob, and either adds to the timer or restarts it. Once done is
 * set it does nothing more.
 */
#include "src/minigames/EnginePositioning.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/minigames/PuzzleAbility.h"

namespace GameWorld::Puzzles {

using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(EngineSliderAbility, PuzzleCharacterAbility, IPassiveAbility);
VELLUMTIDE_LIFETIME_TYPE(EnginePositionsPuzzle, PuzzleOption);

EngineSliderAbility::~EngineSliderAbility() = default;
EnginePositionsPuzzle::~EnginePositionsPuzzle() = default;

float EngineSliderAbility::AngleAt(float value) {
  return 50.0f + (-50.0f - 50.0f) * value;
}

bool EngineSliderAbility::InZone() const {
  if (slider == nullptr) return false;
  const float angle = AngleAt(slider->value());
  // A hair of margin for the float steps of the formula: 0.4 with a 10 degree zone is inside.
  return angle >= -targetAngle - 1e-4f && angle <= targetAngle + 1e-4f;
}

void EngineSliderAbility::RandomizeStart() {
  float start = 0.5f;
  // Values from 0.4 to 0.6 are angles from 10 to -10, the default zone, so with that targetAngle
  // the task cannot begin inside it. A wider targetAngle would need a wider excluded range.
  do {
    start = Engine::Random::Range(0.0f, 1.0f);
  } while (start >= 0.4f && start <= 0.6f);
  if (slider != nullptr) slider->set_value(start);
}

void EngineSliderAbility::OnActivated() {
  PuzzleCharacterAbility::OnActivated();
  if (setUp) return;
  setUp = true;
  // Taken once, because PassiveAct then moves the knob relative to it; taking it again from the
  // moved knob would add the offset twice.
  if (modelSlider != nullptr) startPosition = modelSlider->localPosition();
  if (modelEngine != nullptr) {
    if (auto* renderer = modelEngine->gameObject()->GetComponentInChildren<Engine::Renderer>(true);
        renderer != nullptr && renderer->sharedMaterial() != nullptr) {
      // Show recolours this private copy, so other renderers that share the original material keep
      // their colour.
      material = Engine::Material::Create(*renderer->sharedMaterial());
      renderer->set_sharedMaterial(material);
    }
  }
}

void EngineSliderAbility::Show(const Engine::Color& colour) {
  if (engine != nullptr) engine->set_color(colour);
  if (material) {
    material->SetColor("_Emission", colour);
    material->set_color(colour);
  }
}

void EngineSliderAbility::PassiveAct() {
  if (slider == nullptr || done) return;
  const float value = slider->value();
  const float angle = AngleAt(value);
  if (engine != nullptr) engine->transform()->set_localRotation(Engine::Quat::Euler(0.0f, 0.0f, angle));
  if (modelEngine != nullptr) modelEngine->set_localRotation(Engine::Quat::Euler(0.0f, 0.0f, -angle));
  if (modelSlider != nullptr) {
    const float sideways = xCurve ? xCurve(value) : 0.0f;
    // The height runs from -startPosYCoef at value 0 to +startPosYCoef at value 1, shifted by the
    // constant; at 0.5 only the constant is left.
    modelSlider->set_localPosition(
        Engine::Vector3(startPosition.x + sideways + startPosXCoef * 0.5f,
                        startPosition.y + 2.0f * value * startPosYCoef - startPosYCoef - 0.0945482f, startPosition.z));
  }
  if (!InZone()) {
    Show(wrong);
    // The hold must be unbroken: 1.4 seconds inside followed by one call outside count for
    // nothing.
    currentTime = 0.0f;
    return;
  }
  currentTime += Engine::Time::deltaTime();
  // A calm pulse between the two greens, once a second (an angle in degrees: radians would
  // strobe at the frame rate).
  const float t = std::fabs(std::sin(currentTime * 180.0f * 0.017453293f));
  Show(Engine::Color(right.r + (grayRight.r - right.r) * t, right.g + (grayRight.g - right.g) * t,
                     right.b + (grayRight.b - right.b) * t, right.a + (grayRight.a - right.a) * t));
  if (currentTime >= time) {
    Show(right);
    // Set before reporting, so a later PassiveAct cannot report again.
    done = true;
    if (Unit() != nullptr) Unit()->Report(true);
  }
}

void EnginePositionsPuzzle::Play() {
  PuzzleOption::Play();
  PuzzleCharacter* copy = Puzzle();
  if (copy == nullptr) return;
  if (auto* engine = copy->GetAbility<EngineSliderAbility>()) {
    engine->time = applyTimer;
    engine->RandomizeStart();
  }
}

}  // namespace GameWorld::Puzzles
