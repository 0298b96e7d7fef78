#pragma once
// A passive countdown shared by minigames and stations. A is the concrete class (its events carry
// it), U the unit type. Inactive with nothing to count; StartCooldown makes it active, reaching
// zero or StopCooldown makes it inactive again. Register the concrete class with
// VELLUMTIDE_LIFETIME_TYPE(Concrete, Ability<U>, IPassiveAbility).
#include <algorithm>

#include "engine/core/Event.h"
#include "engine/core/Time.h"
#include "src/framework/units/Ability.h"
#include "src/framework/units/AbilityInterfaces.h"

namespace GameWorld::Puzzles {

template <class A, class U>
class CooldownAbility : public Vellumtide::UnitFramework::Ability<U>,
                        public Vellumtide::UnitFramework::IPassiveAbility {
 public:
  Engine::Event<A*> CooldownStarted;
  Engine::Event<A*> CooldownEnded;
  float defaultCooldown = 1.0f;  // seconds, configured

  float Cooldown() const { return cooldown; }
  float CooldownTime() const { return cooldownTime; }
  float NormalizedCooldown() const {
    return cooldownTime > 0.0f ? std::clamp(cooldown / cooldownTime, 0.0f, 1.0f) : 0.0f;
  }
  bool IsInProgress() const { return cooldown > 0.0f; }

  // A negative length means defaultCooldown.
  void StartCooldown(float length = -1.0f) {
    if (length < 0.0f) length = defaultCooldown;
    cooldownTime = length;
    cooldown = length;
    this->RemoveDeactivator(this);
    CooldownStarted.Invoke(Self());
  }
  // Starts a count of `length` that has `remaining` left (a countdown another device began).
  void ContinueCooldown(float remaining, float length) {
    cooldownTime = std::max(length, remaining);
    cooldown = std::max(0.0f, remaining);
    if (cooldown <= 0.0f) return;
    this->RemoveDeactivator(this);
    CooldownStarted.Invoke(Self());
  }
  // Stops the count and keeps the time left; CooldownEnded is not raised.
  void StopCooldown() { this->AddDeactivator(this); }

  void PassiveAct() override {
    cooldown -= Engine::Time::deltaTime();
    if (cooldown > 0.0f) return;
    cooldown = 0.0f;
    this->AddDeactivator(this);
    CooldownEnded.Invoke(Self());
  }

 protected:
  void Initialize() override {
    Vellumtide::UnitFramework::Ability<U>::Initialize();
    if (cooldown <= 0.0f) this->AddDeactivator(this);
  }

 private:
  A* Self() { return static_cast<A*>(this); }
  float cooldownTime = 0.0f;
  float cooldown = 0.0f;
};

class PuzzleCharacter;
// The minigames' own countdown (the emergency button's wait).
class CooldownPuzzleCharacterAbility final : public CooldownAbility<CooldownPuzzleCharacterAbility, PuzzleCharacter> {
 public:
  ~CooldownPuzzleCharacterAbility() override;
};

}  // namespace GameWorld::Puzzles
