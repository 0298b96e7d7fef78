/*
 * Moves one wire's dragged end, keeps the cable stretched to it and reports the outcome of a drop.
 * The wire puts a deactivator on itself that keeps it idle until Hold, and Release puts it back.
 * The first activation colours the parts and turns the lamp red; afterwards passive steps pull the
 * end towards the pointer, or back to its rest point when not selected. Socket and lamp must be
 * assigned before Hold, since that first activation dresses whichever ones are set.
 */
#include "src/minigames/WireAbility.h"

#include <algorithm>
#include <cmath>
#include "engine/audio/AudioSource.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/minigames/WireLamp.h"

namespace GameWorld::Puzzles {

using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(WireAbility, PuzzleCharacterAbility, IPassiveAbility);

WireAbility::~WireAbility() = default;

void WireAbility::Initialize() {
  PuzzleCharacterAbility::Initialize();
  // Unless the controller took it already (it may wake first), the wire waits for it.
  if (!held) AddDeactivator(this);
}

// A repeated call does nothing. Before initialisation there is no deactivator to remove yet;
// Initialize then sees the flag and adds none.
void WireAbility::Hold(Engine::Object* /*holder*/) {
  if (held) return;
  held = true;
  if (IsLifetimeInitialized()) RemoveDeactivator(this);
}

void WireAbility::Release(Engine::Object* /*holder*/) {
  if (!held) return;
  held = false;
  AddDeactivator(this);
}

void WireAbility::OnActivated() {
  PuzzleCharacterAbility::OnActivated();
  if (dressed) return;
  dressed = true;
  if (original && meshRenderer != nullptr) {
    // Plug, socket and cable share one copy, so their colours match while the configured material
    // stays unchanged.
    auto material = Engine::Material::Create(*original);
    material->set_color(color);
    meshRenderer->set_sharedMaterial(material);
    if (targetEnd != nullptr) targetEnd->set_sharedMaterial(material);
    if (cable != nullptr) cable->set_sharedMaterial(material);
  }
  SetLamp(lamp.get(), false);
  if (wireModel != nullptr) wireModel->set_localPosition(Engine::Vector3(0.0f));
  StretchCable();
}

// Length and angle use x and y only: a span of (3, 4) gives length 5 and a turn of about 53
// degrees.
void WireAbility::StretchCable() {
  if (cable == nullptr || wireModel == nullptr) return;
  const Engine::Vector3 from = transform()->position();
  const Engine::Vector3 to = wireModel->position();
  const Engine::Vector3 span = to - from;
  const float length = std::sqrt(span.x * span.x + span.y * span.y);
  Engine::Transform* piece = cable->transform();
  piece->set_position((from + to) * 0.5f);
  // The floor keeps the scale above zero when the end lies on the root.
  piece->set_localScale(Engine::Vector3(std::max(length, 0.01f), 1.0f, 1.0f));
  piece->set_rotation(Engine::Quat::Euler(0.0f, 0.0f, std::atan2(span.y, span.x) * 57.29578f));
}

void WireAbility::PassiveAct() {
  if (connected || wireModel == nullptr) return;
  const float factor = Engine::Time::deltaTime() * kFollowRate;
  if (selected && targetCam != nullptr) {
    const Engine::Ray ray = targetCam->ScreenPointToRay(Engine::Input::mousePosition());
    const Engine::Vector3 end = wireModel->position();
    const float dz = ray.direction.z;
    // A ray parallel to the end's z plane never meets it, so the end stays put this frame.
    if (dz == 0.0f) return;
    // Follows the ray to the end's own depth: from z -10 to z 0 with direction z 0.5, that is 20
    // units along.
    Engine::Vector3 point = ray.origin + ray.direction * (std::abs(end.z - ray.origin.z) / std::abs(dz));
    const Engine::Vector3 lo = bounds.min();
    const Engine::Vector3 hi = bounds.max();
    point.x = std::clamp(point.x, lo.x, hi.x);
    point.y = std::clamp(point.y, lo.y, hi.y);
    point.z = std::clamp(point.z, lo.z, hi.z);
    wireModel->set_position(Engine::Vec::Lerp(end, point, factor));
  } else {
    wireModel->set_localPosition(Engine::Vec::Lerp(wireModel->localPosition(), Engine::Vector3(0.0f), factor));
  }
  StretchCable();
}

void WireAbility::CheckConnection() {
  SetLamp(lamp.get(), connected);
  // Listeners are told of a missed drop too, with false; only a connection goes on to the sound.
  Connected.Invoke(connected);
  if (!connected || connectionSound.empty()) return;
  const int pick = connectionSound.size() == 1 ? 0 : Engine::Random::Range(0, static_cast<int>(connectionSound.size()));
  auto* source = gameObject()->GetComponent<Engine::AudioSource>();
  if (source == nullptr) source = gameObject()->AddComponent<Engine::AudioSource>();
  if (connectionSound[static_cast<std::size_t>(pick)])
    source->PlayOneShot(connectionSound[static_cast<std::size_t>(pick)]);
}

}  // namespace GameWorld::Puzzles
