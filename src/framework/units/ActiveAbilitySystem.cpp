/*
 * Binds each active ability to an ActiveComponent on the same object, which holds the activators
 * for it. A single system object hears of abilities being initialized and disposed and keeps a map
 * from ability to component; the static calls reach it through Instance and bind a component on
 * demand. Nothing is created unless OnLoad has set isRunning, and Dispose or the shutdown hook
 * clears it again. The extension functions forward here, apart from IsAvailable, which reads the
 * ability's deactivators itself.
 */
#include "src/framework/units/ActiveAbilitySystem.h"

#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/units/ActiveComponent.h"
#include "src/framework/units/ActiveComponentExtensions.h"

namespace Vellumtide::UnitFramework {

using LifetimeManagement::ILifetimePerceiver;
using LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(ActiveAbilitySystem, LifetimeBehaviour, ILifetimePerceiver<IActiveAbility>);

ActiveAbilitySystem* ActiveAbilitySystem::_instance = nullptr;
bool ActiveAbilitySystem::isRunning = false;

ActiveAbilitySystem::~ActiveAbilitySystem() {
  if (_instance == this) _instance = nullptr;
}

void ActiveAbilitySystem::OnLoad() {
  // Outside play mode isRunning stays false, so Instance returns null and activator calls do
  // nothing.
  if (!Engine::Application::isPlaying()) return;
  Engine::Runtime::AddShutdownHook(&ActiveAbilitySystem::ResetStatics);
  isRunning = true;
  if (_instance == nullptr) Create();
  Engine::Debug::Log("Active ability system initialized");
}

void ActiveAbilitySystem::ResetStatics() {
  _instance = nullptr;
  isRunning = false;
}

ActiveAbilitySystem* ActiveAbilitySystem::Create() {
  Engine::GameObject* object = Engine::GameObject::Create("ActiveAbilitySystem");
  Engine::DontDestroyOnLoad(object);
  ActiveAbilitySystem* system = object->AddComponent<ActiveAbilitySystem>();
  // Perceive at once, even if the object were created inactive.
  system->ForceConstruct();
  system->Pick();
  return system;
}

ActiveAbilitySystem* ActiveAbilitySystem::Instance() {
  if (!isRunning) return nullptr;
  // Create does not assign _instance; Construct does, when the new component is constructed.
  if (_instance == nullptr) Create();
  return _instance;
}

void ActiveAbilitySystem::Construct() {
  LifetimeBehaviour::Construct();
  if (_instance == nullptr) _instance = this;
}

void ActiveAbilitySystem::Dispose() {
  LifetimeBehaviour::Dispose();
  Engine::Debug::Log("Destroyed ActiveAbilitySystem", this);
  // From here on Instance returns null instead of creating a new system, so activator calls made
  // late in teardown have no effect.
  isRunning = false;
  if (_instance == this) _instance = nullptr;
}

void ActiveAbilitySystem::OnInitialized(IActiveAbility* ability) {
  // A component may exist already, because adding an activator before the ability is initialized
  // binds one through ComponentOf.
  if (ability == nullptr || FindComponent(ability) != nullptr) return;
  CreateComponent(ability);
}

// The component stays bound on the ability's object and is found there again if the ability
// comes back, so dropping the entry changes nothing but keeps the map to live abilities.
void ActiveAbilitySystem::OnDisposed(IActiveAbility* ability) {
  activeComponents.erase(ability);
}

ActiveComponent* ActiveAbilitySystem::FindComponent(IActiveAbility* ability) {
  auto found = activeComponents.find(ability);
  if (found == activeComponents.end()) return nullptr;
  ActiveComponent* component = found->second.get();
  // An entry left by a destroyed ability whose address came back, or by a destroyed component.
  if (component == nullptr || component->Ability() != ability) {
    activeComponents.erase(found);
    return nullptr;
  }
  return component;
}

ActiveComponent* ActiveAbilitySystem::CreateComponent(IActiveAbility* ability) {
  auto* abilityComponent = dynamic_cast<Engine::Component*>(ability);
  if (abilityComponent == nullptr) {
    Engine::Debug::LogException(
        std::logic_error("Not implemented: an active ability that is not an engine component has no activators"));
    return nullptr;
  }
  Engine::GameObject* object = abilityComponent->gameObject();
  std::vector<ActiveComponent*> candidates;
  object->GetComponents(candidates);
  ActiveComponent* chosen = nullptr;
  // The whole list is searched for a component already bound to this ability before a free one is
  // considered; otherwise a free one earlier in the list would win, and the activators held by the
  // bound one would be lost to the ability.
  for (ActiveComponent* c : candidates) {
    if (c->Ability() == ability) {
      chosen = c;
      break;
    }
  }
  if (chosen == nullptr) {
    for (ActiveComponent* c : candidates) {
      if (c->Ability() == nullptr) {
        chosen = c;
        break;
      }
    }
  }
  // Abilities on one object do not share a component: if the only candidate is bound to another
  // ability, a new one is added.
  if (chosen == nullptr) chosen = object->AddComponent<ActiveComponent>();
  chosen->SetAbility(ability);
  // The Ref lets FindComponent notice a component destroyed since, as it then reads null.
  activeComponents[ability] = Engine::Ref<ActiveComponent>(chosen);
  return chosen;
}

ActiveComponent* ActiveAbilitySystem::ComponentOf(IActiveAbility* ability) {
  ActiveAbilitySystem* system = Instance();
  if (system == nullptr || ability == nullptr) return nullptr;
  if (ActiveComponent* found = system->FindComponent(ability)) return found;
  // Removing or listing activators also gets here, so those calls bind a component too when the
  // ability has none.
  return system->CreateComponent(ability);
}

void ActiveAbilitySystem::AddActivator(IActiveAbility* ability, Engine::Object* activator) {
  if (ActiveComponent* component = ComponentOf(ability)) component->AddActivator(activator);
}

bool ActiveAbilitySystem::RemoveActivator(IActiveAbility* ability, Engine::Object* activator) {
  if (!isRunning) return false;
  ActiveComponent* component = ComponentOf(ability);
  // False when there is no component, as for a null ability or one that is not an engine
  // component.
  return component != nullptr && component->RemoveActivator(activator);
}

std::vector<Engine::Object*> ActiveAbilitySystem::GetActivators(IActiveAbility* ability) {
  ActiveComponent* component = ComponentOf(ability);
  return component != nullptr ? component->Activators() : std::vector<Engine::Object*>{};
}

// Scratch list shared by IsAvailable calls; its contents hold only until the next call.
std::vector<Engine::Object*> ActiveComponentExtensions::tempDeactivatorsList;

void ActiveComponentExtensions::AddActivator(IActiveAbility* ability, Engine::Object* activator) {
  ActiveAbilitySystem::AddActivator(ability, activator);
}

bool ActiveComponentExtensions::RemoveActivator(IActiveAbility* ability, Engine::Object* activator) {
  return ActiveAbilitySystem::RemoveActivator(ability, activator);
}

std::vector<Engine::Object*> ActiveComponentExtensions::GetActivators(IActiveAbility* ability) {
  return ActiveAbilitySystem::GetActivators(ability);
}

bool ActiveComponentExtensions::IsAvailable(const IAbilityBase* ability) {
  if (ability == nullptr) return false;
  // GetDeactivators appends, so entries of the previous call must go first.
  tempDeactivatorsList.clear();
  ability->GetDeactivators(tempDeactivatorsList);
  if (tempDeactivatorsList.empty()) return true;
  // An ability held back only by its ActiveComponent counts as available, since an activator is
  // all it lacks. If its game object is disabled as well, the list has two entries and the answer
  // is false. A single deactivator that was destroyed reads null, fails the cast and also gives
  // false.
  return tempDeactivatorsList.size() == 1 && dynamic_cast<ActiveComponent*>(tempDeactivatorsList[0]) != nullptr;
}

}  // namespace Vellumtide::UnitFramework
