#pragma once
// Turning: the body turns smoothly toward the last non-zero move direction.
#include "engine/core/Types.h"
#include "src/characters/CharacterAbility.h"

namespace GameWorld::Characters {

class RotateAbility : public CharacterAbility {
 public:
  ~RotateAbility() override;

  float rotateSpeed = 10.0f;  // configured: turning rate factor per second
  Engine::Quaternion targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  // False until the first non-zero direction: before it the body keeps the facing it was given
  // (the lobby turns a new character toward the table).
  bool hasTarget = false;

  // One turning step of this frame.
  void SetRotation(Engine::Vector3 direction);

 protected:
  void OnActivated() override;
  void OnDeactivated() override;
};

}  // namespace GameWorld::Characters
