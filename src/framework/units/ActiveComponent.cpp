/*
 * Holds an ability back through its deactivator list: while no activators are listed this
 * component is one of its deactivators, and the first activator takes it off. Adding, removing,
 * binding and the ability's initialization lead to UpdateState, which decides from the current
 * list rather than from the change. SetAbility registers the component as a lifetime observer of
 * the ability, and rebinding or destruction ends that.
 */
#include "src/framework/units/ActiveComponent.h"

#include "engine/core/Log.h"
#include "src/framework/lifetime/Lifetime.h"

namespace Vellumtide::UnitFramework {

using LifetimeManagement::Lifetime;

ActiveComponent::~ActiveComponent() = default;

void ActiveComponent::SetAbility(IActiveAbility* value) {
  // Reads null once the old ability's object is gone, so observation is not removed through a
  // dangling pointer.
  IActiveAbility* previous = Ability();
  if (value == previous) return;
  if (previous != nullptr) Lifetime::RemoveObserver<IActiveAbility>(previous, this, true);
  ability_ = value;
  // Ability() answers through this handle, so it must change together with ability_.
  abilityObject_.reset(dynamic_cast<Engine::Object*>(value));
  if (value == nullptr) return;
  Lifetime::AddObserver<IActiveAbility>(value, this, true);
  if (value->IsLifetimeInitialized()) UpdateState();
}

std::vector<Engine::Object*> ActiveComponent::Activators() const {
  std::vector<Engine::Object*> copy;
  copy.reserve(activators_.size());
  // Activators destroyed without being removed are not pruned: they come out as null and still
  // count.
  for (const Activator& a : activators_) copy.push_back(a.object.get());
  return copy;
}

void ActiveComponent::AddActivator(Engine::Object* activator) {
  if (activator == nullptr) {
    Engine::Debug::LogError("A null activator was ignored", this);
    return;
  }
  const int id = activator->GetInstanceID();
  for (const Activator& a : activators_) {
    if (a.id == id) return;
  }
  activators_.push_back({id, Engine::Ref<Engine::Object>(activator)});
  // State first, event second: handlers see the ability already updated.
  UpdateState();
  ActivatorAdded.Invoke(this, activator);
}

bool ActiveComponent::RemoveActivator(Engine::Object* activator) {
  if (activator == nullptr) return false;
  const int id = activator->GetInstanceID();
  for (std::size_t i = 0; i < activators_.size(); ++i) {
    if (activators_[i].id != id) continue;
    activators_.erase(activators_.begin() + static_cast<std::ptrdiff_t>(i));
    UpdateState();
    ActivatorRemoved.Invoke(this, activator);
    return true;
  }
  return false;
}

void ActiveComponent::UpdateState() {
  IActiveAbility* ability = Ability();
  if (ability == nullptr) return;
  if (activators_.empty()) {
    ability->AddDeactivator(this);
  } else {
    ability->RemoveDeactivator(this);
  }
}

void ActiveComponent::OnInitialized(IActiveAbility* /*initialized*/) {
  UpdateState();
}

void ActiveComponent::OnDisposed(IActiveAbility* /*disposed*/) {
  activators_.clear();
  // UpdateState would add the deactivator back here, because the list has just been emptied.
  if (IActiveAbility* ability = Ability()) ability->RemoveDeactivator(this);
}

void ActiveComponent::OnDestroy() {
  // The registry must not keep a departed observer.
  if (IActiveAbility* ability = Ability()) Lifetime::RemoveObserver<IActiveAbility>(ability, this, false);
}

}  // namespace Vellumtide::UnitFramework
