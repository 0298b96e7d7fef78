/*
 * Runs a timing game over a row of sliders. Opening gives each slider a random value and shifts
 * the zones sideways; PassiveAct then moves the slider at index, and a tap tests its value against
 * its zone and either advances index or ends the game. Values are fractions of the way from
 * startSlider to endSlider along world x, so sliders and zone ends share one scale. Once reported
 * is set, further steps and taps are ignored.
 */
#include "src/minigames/RestartInternetAbility.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/minigames/PhysicButton.h"

namespace GameWorld::Puzzles {

using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(RestartInternetAbility, PuzzleCharacterAbility, IPassiveAbility);

RestartInternetAbility::~RestartInternetAbility() = default;

void RestartInternetAbility::OnActivated() {
  PuzzleCharacterAbility::OnActivated();
  // A second pass would append another set of values, shift the zones again and add a second tap
  // handler.
  if (setUp) return;
  setUp = true;
  for (Engine::Renderer* slider : sliders) {
    const float value = Engine::Random::Range(0.0f, 1.0f);
    // Null sliders get a value too, which keeps sliderValues aligned with sliders by index.
    sliderValues.push_back(value);
    Value(slider, value);
  }
  for (Engine::Transform* zone : enablingPos)
    if (zone != nullptr)
      zone->set_position(zone->position() +
                         Engine::Vector3(Engine::Random::Range(-kZoneShift, kZoneShift), 0.0f, 0.0f));
  if (tapInternetSlider != nullptr) tapInternetSlider->onClick.Add([this] { OnTapInternetSlider(); });
}

void RestartInternetAbility::Play(const std::shared_ptr<Engine::AudioClip>& clip) {
  if (!clip) return;
  auto* source = gameObject()->GetComponent<Engine::AudioSource>();
  if (source == nullptr) source = gameObject()->AddComponent<Engine::AudioSource>();
  source->PlayOneShot(clip);
}

// Changes x alone, so the slider keeps its height and depth. With ends at x 2 and 6, a value of
// 0.25 puts it at x 3.
void RestartInternetAbility::Value(Engine::Renderer* mesh, float value) {
  if (mesh == nullptr || startSlider == nullptr || endSlider == nullptr) return;
  Engine::Vector3 at = mesh->transform()->position();
  at.x = startSlider->position().x + (endSlider->position().x - startSlider->position().x) * value;
  mesh->transform()->set_position(at);
}

// The inverse of the setter: with ends at x 2 and 6, a position of x 3 gives 0.25. Missing ends or
// ends at the same x give 0, which avoids a division by zero.
float RestartInternetAbility::Value(const Engine::Transform* pos) const {
  if (pos == nullptr || startSlider == nullptr || endSlider == nullptr) return 0.0f;
  const float span = endSlider->position().x - startSlider->position().x;
  return span != 0.0f ? (pos->position().x - startSlider->position().x) / span : 0.0f;
}

float RestartInternetAbility::Value(const Engine::Renderer* mesh) const {
  return mesh != nullptr ? Value(mesh->transform()) : 0.0f;
}

// Child 0 must lie on the low side and child 1 on the high side, or InZone can never be true. A
// missing zone, or one with fewer than two children, gives 0 for both limits.
float RestartInternetAbility::ZoneLow(std::size_t i) const {
  const Engine::Transform* zone = i < enablingPos.size() ? enablingPos[i] : nullptr;
  return zone != nullptr && zone->childCount() >= 2 ? Value(zone->GetChild(0)) : 0.0f;
}

float RestartInternetAbility::ZoneHigh(std::size_t i) const {
  const Engine::Transform* zone = i < enablingPos.size() ? enablingPos[i] : nullptr;
  return zone != nullptr && zone->childCount() >= 2 ? Value(zone->GetChild(1)) : 0.0f;
}

bool RestartInternetAbility::InZone(std::size_t i) const {
  if (i >= sliderValues.size()) return false;
  return sliderValues[i] >= ZoneLow(i) && sliderValues[i] <= ZoneHigh(i);
}

void RestartInternetAbility::PassiveAct() {
  if (reported || index < 0 || index >= static_cast<int>(sliders.size())) return;
  const std::size_t i = static_cast<std::size_t>(index);
  float& value = sliderValues[i];
  // The step scales with frame time: at speed 0.5 a frame of 0.1 seconds moves the value by 0.05,
  // and a full sweep takes about two seconds.
  value += (side ? 1.0f : -1.0f) * speed * Engine::Time::deltaTime();
  if (value < 0.0f || value > 1.0f) side = !side;
  Value(sliders[i], value);
  // Tested after the move, on the same stored value a tap will read, so the colour shows what a
  // tap would do now.
  if (sliders[i] != nullptr) sliders[i]->set_sharedMaterial(InZone(i) ? enableTime : wrong);
}

void RestartInternetAbility::OnTapInternetSlider() {
  if (reported || index < 0 || index >= static_cast<int>(sliders.size())) return;
  const std::size_t i = static_cast<std::size_t>(index);
  if (InZone(i)) {
    if (sliders[i] != nullptr) sliders[i]->set_sharedMaterial(right);
    Play(lockSound);
    // side is left as it is, so the next slider sets off in the direction the locked one was
    // moving.
    ++index;
    if (index >= static_cast<int>(sliders.size()) && Unit() != nullptr) {
      // Set before Report because its handlers run immediately, and the copy can still get steps
      // and taps until it is destroyed.
      reported = true;
      Unit()->Report(true);
    }
    return;
  }
  // A miss closes the minigame unsolved; the task stays open.
  Play(missSound);
  index = 0;
  reported = true;
  if (Unit() != nullptr) Unit()->Report(false);
}

}  // namespace GameWorld::Puzzles
