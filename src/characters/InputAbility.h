#pragma once
// The character's input relay: every other character ability listens to its events. Local input
// reaches the local character only; anything that must freeze the local player deactivates it.
#include "engine/core/Event.h"
#include "engine/core/Types.h"
#include "src/characters/CharacterAbility.h"

namespace GameWorld::Characters {

using InputDirection = Engine::Event<Engine::Vector3>;
using InputClick = Engine::Event<>;

class InputAbility : public CharacterAbility {
 public:
  ~InputAbility() override;

  // Add and remove through the events themselves (OnMoveDirection.Add(this, &X::SetMove)).
  InputDirection OnMoveDirection;
  InputDirection OnLookDirection;
  InputClick OnReport;
  InputClick OnUsed;
  InputClick OnAttack;
  InputClick OnSabotage;

  // Each raises its event only while the ability is active and the event has subscribers.
  void SetMovetDirection(const Engine::Vector3& direction);
  void SetRightDirection(const Engine::Vector3& direction);
  void Use();
  void Report();
  void Attack();
  void Sabotage();

 protected:
  void Dispose() override;

 private:
  void Raise(const InputClick& click) const;
};

}  // namespace GameWorld::Characters
