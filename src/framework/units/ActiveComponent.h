#pragma once
// Holds an active ability back until something activates it: with no activators the component
// is one of the ability's deactivators. One per active ability, on the ability's object.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/AbilityInterfaces.h"

namespace Vellumtide::UnitFramework {

class ActiveComponent final : public Engine::Behaviour,
                              public IAbilityComponent,
                              public LifetimeManagement::ILifetimeObserver<IActiveAbility> {
 public:
  ~ActiveComponent() override;

  // Raised with the component and the activator after each change.
  Engine::Event<ActiveComponent*, Engine::Object*> ActivatorAdded;
  Engine::Event<ActiveComponent*, Engine::Object*> ActivatorRemoved;

  IActiveAbility* Ability() const { return abilityObject_ ? ability_ : nullptr; }
  // Rebinds (only on a change): stops observing the previous ability, observes the new one.
  void SetAbility(IActiveAbility* value);

  std::vector<Engine::Object*> Activators() const;
  int ActivatorsCount() const { return static_cast<int>(activators_.size()); }
  // Activators are told apart by instance id; a second add of one is ignored.
  void AddActivator(Engine::Object* activator);
  bool RemoveActivator(Engine::Object* activator);

  void OnInitialized(IActiveAbility* initialized) override;
  void OnDisposed(IActiveAbility* disposed) override;

  void OnDestroy() override;

 private:
  struct Activator {
    int id;
    Engine::Ref<Engine::Object> object;
  };
  void UpdateState();

  IActiveAbility* ability_ = nullptr;
  Engine::Ref<Engine::Object> abilityObject_;
  std::vector<Activator> activators_;
};

}  // namespace Vellumtide::UnitFramework
