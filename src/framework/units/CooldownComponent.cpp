/*
 * Each act stamps the game time, switches frame updates on and adds this component to the
 * ability's deactivators; OnUpdate undoes both once the time has passed. The `listening` flag
 * keeps subscribing and unsubscribing paired across enable and disable.
 */
#include "src/framework/units/CooldownComponent.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "src/framework/time/TimeManager.h"

namespace Vellumtide::UnitFramework {

using TimeManagement::UpdatableExtensions::DisableUpdates;
using TimeManagement::UpdatableExtensions::EnableUpdates;

CooldownComponent::~CooldownComponent() = default;

void CooldownComponent::Awake() {
  ability = GetComponent<IActAbility>();
  if (ability == nullptr) throw std::runtime_error("");
}

void CooldownComponent::OnEnable() {
  if (ability == nullptr) ability = GetComponent<IActAbility>();
  if (ability == nullptr || listening) return;
  ability->Acted.Add(this, &CooldownComponent::OnActed);
  listening = true;
}

void CooldownComponent::OnDisable() {
  if (ability == nullptr || !listening) return;
  ability->Acted.Remove(this, &CooldownComponent::OnActed);
  listening = false;
}

void CooldownComponent::OnDestroy() {
  // The dispatcher must not call a destroyed component.
  DisableUpdates(this);
}

void CooldownComponent::OnActed(IActAbility* /*acted*/) {
  // Overwriting the stamp is what restarts a cooldown: with 2 seconds, an act at 10 holds until
  // 12, and another at 11 moves that to 13.
  lastAct = Engine::Time::time();
  EnableUpdates(this);
  ability->AddDeactivator(this);
}

void CooldownComponent::OnUpdate() {
  // The end is inclusive: at exactly 12 the ability is still held.
  if (Engine::Time::time() <= lastAct + cooldown) return;
  if (ability != nullptr) ability->RemoveDeactivator(this);
  DisableUpdates(this);
}

}  // namespace Vellumtide::UnitFramework
