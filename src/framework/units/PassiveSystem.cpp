/*
 * Keeps two sets, the known passive abilities and those now active, and calls the active ones each
 * frame. The lifetime callbacks fill the first and subscribe to each ability's events; those
 * events then maintain the second. OnUpdate walks a copy of the active set, since an act can
 * change it.
 */
#include "src/framework/units/PassiveSystem.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"
#include "src/framework/units/AbilityBase.h"

namespace Vellumtide::UnitFramework {

using LifetimeManagement::ILifetimePerceiver;
using LifetimeManagement::LifetimeBehaviour;
using TimeManagement::UpdatableExtensions::DisableUpdates;
using TimeManagement::UpdatableExtensions::EnableUpdates;

VELLUMTIDE_LIFETIME_TYPE(PassiveSystem, LifetimeBehaviour, ILifetimePerceiver<IPassiveAbility>);

PassiveSystem::~PassiveSystem() = default;

void PassiveSystem::OnLoad() {
  Engine::GameObject* object = Engine::GameObject::Create("PassiveSystem");
  Engine::DontDestroyOnLoad(object);
  object->AddComponent<PassiveSystem>();
}

void PassiveSystem::OnEnable() {
  EnableUpdates(this);
}
// Subscriptions stay in place while disabled, so the active set keeps following the abilities and
// is current when updates resume.
void PassiveSystem::OnDisable() {
  DisableUpdates(this);
}

void PassiveSystem::Destroy() {
  LifetimeBehaviour::Destroy();
  // During shutdown the registry is silent; drop the subscriptions of abilities that remain.
  for (std::size_t i = 0; i < passiveAbilities.size(); ++i) {
    // The key is a raw pointer, so the handle stored with it is tested first; an entry whose
    // object is gone is dropped without being dereferenced.
    if (passiveAbilities.ValueAt(i)) Unsubscribe(passiveAbilities.KeyAt(i));
  }
  passiveAbilities.Clear();
  activeAbilities.Clear();
}

void PassiveSystem::Subscribe(IPassiveAbility* ability) {
  ability->Activated.Add(this, &PassiveSystem::OnAbilityActivated);
  ability->Deactivated.Add(this, &PassiveSystem::OnAbilityDeactivated);
}

void PassiveSystem::Unsubscribe(IPassiveAbility* ability) {
  ability->Activated.Remove(this, &PassiveSystem::OnAbilityActivated);
  ability->Deactivated.Remove(this, &PassiveSystem::OnAbilityDeactivated);
}

void PassiveSystem::OnInitialized(IPassiveAbility* ability) {
  if (ability == nullptr) return;
  passiveAbilities.Add(ability, Engine::Ref<Engine::Object>(dynamic_cast<Engine::Object*>(ability)));
  Subscribe(ability);
  // An activation from before the subscription was not heard, so the current state is read once
  // here.
  if (ability->IsActive()) Activate(ability);
}

void PassiveSystem::OnDisposed(IPassiveAbility* ability) {
  if (ability == nullptr) return;
  passiveAbilities.Remove(ability);
  // Absent keys are fine: removing an inactive ability changes nothing and, unlike a stray
  // Deactivated event, logs no error.
  activeAbilities.Remove(ability);
  Unsubscribe(ability);
}

void PassiveSystem::Activate(IPassiveAbility* ability) {
  // Add refuses a key already present, so a doubled activation is reported but the ability is
  // still listed, and acts, once per frame.
  if (!activeAbilities.Add(ability)) {
    Engine::Debug::LogError("Doubled activation on " + ToString(*ability), dynamic_cast<Engine::Object*>(ability));
  }
}

void PassiveSystem::OnAbilityActivated(IAbilityBase* ability) {
  if (auto* passive = dynamic_cast<IPassiveAbility*>(ability)) Activate(passive);
}

void PassiveSystem::OnAbilityDeactivated(IAbilityBase* ability) {
  auto* passive = dynamic_cast<IPassiveAbility*>(ability);
  if (passive == nullptr) return;
  if (!activeAbilities.Remove(passive)) {
    Engine::Debug::LogError("Deactivation without activation on " + ToString(*passive),
                            dynamic_cast<Engine::Object*>(passive));
  }
}

void PassiveSystem::OnUpdate() {
  // A copy: acts may activate or deactivate abilities. Those activated now wait for the next
  // frame; those deactivated are skipped (no longer listed, so never touched again).
  abilitiesList.assign(activeAbilities.keys().begin(), activeAbilities.keys().end());
  for (std::size_t i = 0; i < abilitiesList.size(); ++i) {
    IPassiveAbility* ability = abilitiesList[i];
    // Membership is tested before the pointer is used, because an earlier act may have disposed of
    // this ability. Say the copy is A, B, C and A deactivates B: swap-back moves C into B's place
    // in the live set, yet the copy still reaches C once and skips B here.
    if (!activeAbilities.Contains(ability) || !ability->IsActive()) continue;
    // Caught per ability, so one that throws does not cost the rest their turn this frame; it
    // stays listed and is called again on the next.
    try {
      ability->PassiveAct();
    } catch (const std::exception& e) {
      Engine::Debug::LogException(e, dynamic_cast<Engine::Object*>(ability));
    } catch (...) {
      Engine::Debug::LogException(std::current_exception(), dynamic_cast<Engine::Object*>(ability));
    }
  }
}

}  // namespace Vellumtide::UnitFramework
