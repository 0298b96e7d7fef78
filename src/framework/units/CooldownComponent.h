#pragma once
// Deactivates the acting ability of its object for `cooldown` seconds of game time after each
// act; a later act within the cooldown restarts it.
#include "engine/core/Component.h"
#include "src/framework/time/IUpdatable.h"
#include "src/framework/units/AbilityInterfaces.h"

namespace Vellumtide::UnitFramework {

class CooldownComponent final : public Engine::Behaviour, public IAbilityComponent, public TimeManagement::IUpdatable {
 public:
  explicit CooldownComponent(float cooldownSeconds = 0.0f) : cooldown(cooldownSeconds) {}
  ~CooldownComponent() override;
  using Engine::Object::GetInstanceID;

  // Seconds of game time; configured per object.
  float cooldown;

  IActAbility* Ability() const { return ability; }
  float LastAct() const { return lastAct; }

  // Throws (and so fails creation) when the object has no acting ability.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnUpdate() override;

 private:
  void OnActed(IActAbility* acted);

  IActAbility* ability = nullptr;
  float lastAct = 0.0f;
  bool listening = false;
};

}  // namespace Vellumtide::UnitFramework
