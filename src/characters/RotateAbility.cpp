/*
 * Subscribes to the move direction while active and turns the body a step with each direction
 * received, so the turning advances only as input events arrive.
 */
#include "src/characters/RotateAbility.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/math/Vector.h"
#include "src/characters/InputAbility.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Characters {

VELLUMTIDE_LIFETIME_TYPE(RotateAbility, CharacterAbility);

RotateAbility::~RotateAbility() = default;

void RotateAbility::OnActivated() {
  CharacterAbility::OnActivated();
  // The move direction, not the look direction: the body faces where it walks.
  if (auto* input = GetAbility<InputAbility>()) input->OnMoveDirection.Add(this, &RotateAbility::SetRotation);
}

void RotateAbility::OnDeactivated() {
  CharacterAbility::OnDeactivated();
  if (auto* input = GetAbility<InputAbility>()) input->OnMoveDirection.Remove(this, &RotateAbility::SetRotation);
}

void RotateAbility::SetRotation(Engine::Vector3 direction) {
  Character* body = Unit();
  if (body == nullptr) return;
  const Engine::Vector3 clamped = Engine::Vec::ClampMagnitude(direction, 1.0f);
  // A zero direction has no facing, so the previous target stays and the body goes on turning
  // toward it after the input stops.
  if (Engine::Vec::SqrMagnitude(clamped) > 0.0f) {
    targetRotation = Engine::Quat::LookRotation(clamped, Engine::kVectorUp);
    hasTarget = true;
  }
  if (!hasTarget) return;
  Engine::Transform* t = body->transform();
  // At speed 10 and a 0.02 s frame this covers 0.2 of the remaining turn, so it slows as it nears
  // the target.
  t->set_rotation(Engine::Quat::Slerp(t->rotation(), targetRotation, Engine::Time::deltaTime() * rotateSpeed));
}

}  // namespace GameWorld::Characters
