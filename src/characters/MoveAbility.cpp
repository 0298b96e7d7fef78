/*
 * Each direction sent by the input relay leads to one SetMove call, which times the footsteps,
 * moves the character controller and feeds the animator. Motion and step timer are both scaled by
 * the frame time, so a second call in the same frame would move the body twice as far. The room's
 * speed parameter replaces walkSpeed when it is registered and again at each change.
 */
#include "src/characters/MoveAbility.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/math/Vector.h"
#include "engine/physics/CharacterController.h"
#include "src/characters/InputAbility.h"
#include "src/characters/RenderAbility.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/networking/RoomParameters.h"

namespace GameWorld::Characters {

using Gameplay::Networking::PlayerSpeedParameter;
using Gameplay::Networking::RoomParameterBase;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;

VELLUMTIDE_LIFETIME_TYPE(MoveAbility, CharacterAbility, ILifetimePerceiver<PlayerSpeedParameter>);

MoveAbility::~MoveAbility() = default;

void MoveAbility::OnActivated() {
  CharacterAbility::OnActivated();
  viewAbility = GetAbility<RenderAbility>();
  if (auto* input = GetAbility<InputAbility>()) input->OnMoveDirection.Add(this, &MoveAbility::SetMove);
  // Starts with a full delay, so the first footstep comes after some walking and not at once.
  stepCooldown = stepDelay;
}

void MoveAbility::OnDeactivated() {
  CharacterAbility::OnDeactivated();
  if (auto* input = GetAbility<InputAbility>()) input->OnMoveDirection.Remove(this, &MoveAbility::SetMove);
}

void MoveAbility::SetMove(Engine::Vector3 direction) {
  // A diagonal input of (1, 0, 1) has length 1.41 and is cut to 1, so diagonals are no faster.
  // Shorter inputs keep their length and walk slower.
  const Engine::Vector3 clamped = Engine::Vec::ClampMagnitude(direction, 1.0f);
  const float clampedLength = Engine::Vec::Magnitude(clamped);
  const float dt = Engine::Time::deltaTime();

  // The timer runs with the input's length: with a delay of 0.4, full input sounds a step about
  // every 0.4 seconds, half input about every 0.8, and standing still none.
  stepCooldown -= dt * clampedLength;
  if (stepCooldown < 0.0f) {
    PlayFootstep(clampedLength);
    stepCooldown = stepDelay;
  }

  // The constant downward part keeps the body on the floor even without input.
  const Engine::Vector3 motion = (clamped + Engine::Vector3(0.0f, keepOnFloor ? -1.0f : 0.0f, 0.0f)) * walkSpeed * dt;
  if (Character* body = Unit(); body != nullptr && body->controller != nullptr) body->controller->Move(motion);

  if (viewAbility != nullptr && viewAbility->animator != nullptr) {
    // The animator gets the length before clamping, so this value can exceed 1.
    viewAbility->animator->SetFloat("Move", Engine::Vec::Magnitude(direction));
  }
}

void MoveAbility::PlayFootstep(float inputLength) {
  if (audioSource == nullptr || audioClips.empty()) return;
  // Softer input makes quieter steps: at half input the volume lies between 0.1 and 0.3.
  audioSource->set_volume(Engine::Random::Range(0.2f, 0.6f) * inputLength);
  audioSource->set_pitch(Engine::Random::Range(0.8f, 1.2f));
  const int index = Engine::Random::Range(0, static_cast<int>(audioClips.size()));
  audioSource->PlayOneShot(audioClips[static_cast<std::size_t>(index)]);
}

void MoveAbility::OnInitialized(PlayerSpeedParameter* parameter) {
  speedParameter = parameter;
  parameter->Changed.Add(this, &MoveAbility::OnSpeedChanged);
  walkSpeed = parameter->Value();
}

void MoveAbility::OnDisposed(PlayerSpeedParameter* parameter) {
  parameter->Changed.Remove(this, &MoveAbility::OnSpeedChanged);
  // Cleared only if it is still the stored parameter. walkSpeed keeps its last value.
  if (speedParameter.get() == parameter) speedParameter = nullptr;
}

void MoveAbility::OnSpeedChanged(RoomParameterBase* parameter) {
  // The event passes the base type, so a cast is needed to read the speed.
  if (auto* speed = dynamic_cast<PlayerSpeedParameter*>(parameter)) walkSpeed = speed->Value();
}

}  // namespace GameWorld::Characters
