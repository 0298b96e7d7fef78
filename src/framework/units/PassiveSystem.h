#pragma once
// Calls PassiveAct() once per frame on every active passive ability. It hears of passive
// abilities through the lifetime registry and of their activity through their events; one
// object, created when the application loads.
#include <vector>

#include "engine/core/Ref.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/time/IUpdatable.h"
#include "src/framework/units/AbilityInterfaces.h"
#include "src/framework/units/PointerMap.h"

namespace Vellumtide::UnitFramework {

class PassiveSystem final : public LifetimeManagement::LifetimeBehaviour,
                            public TimeManagement::IUpdatable,
                            public LifetimeManagement::ILifetimePerceiver<IPassiveAbility> {
 public:
  ~PassiveSystem() override;
  using Engine::Object::GetInstanceID;

  // Start-up: creates the system's object (kept across scene loads).
  static void OnLoad();

  void OnUpdate() override;
  void OnInitialized(IPassiveAbility* ability) override;
  void OnDisposed(IPassiveAbility* ability) override;

  // What the system tracks (for diagnostics and tests).
  std::size_t PassiveCount() const { return passiveAbilities.size(); }
  std::size_t ActiveCount() const { return activeAbilities.size(); }
  bool IsTracked(const IPassiveAbility* ability) const { return passiveAbilities.Contains(ability); }
  bool IsListedActive(const IPassiveAbility* ability) const { return activeAbilities.Contains(ability); }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void Destroy() override;

 private:
  void OnAbilityActivated(IAbilityBase* ability);
  void OnAbilityDeactivated(IAbilityBase* ability);
  void Activate(IPassiveAbility* ability);
  void Subscribe(IPassiveAbility* ability);
  void Unsubscribe(IPassiveAbility* ability);

  // Each passive ability with a handle to its component: events are unsubscribed only from
  // abilities that still exist.
  PointerMap<IPassiveAbility, Engine::Ref<Engine::Object>> passiveAbilities;
  PointerMap<IPassiveAbility, bool> activeAbilities;
  std::vector<IPassiveAbility*> abilitiesList;  // the frame's copy, reused
};

}  // namespace Vellumtide::UnitFramework
