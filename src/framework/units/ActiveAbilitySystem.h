#pragma once
// Gives every active ability its ActiveComponent, so it stays inactive until something
// activates it. One object, created when the application loads (while playing).
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/units/AbilityInterfaces.h"

namespace Vellumtide::UnitFramework {

class ActiveComponent;

class ActiveAbilitySystem final : public LifetimeManagement::LifetimeBehaviour,
                                  public LifetimeManagement::ILifetimePerceiver<IActiveAbility> {
 public:
  ~ActiveAbilitySystem() override;

  // The system, created on first request; null while not running.
  static ActiveAbilitySystem* Instance();
  static bool IsRunning() { return isRunning; }

  // Start-up: creates the system unless the application is not playing.
  static void OnLoad();

  // Find (or create) the ability's component and delegate to it.
  static void AddActivator(IActiveAbility* ability, Engine::Object* activator);
  static bool RemoveActivator(IActiveAbility* ability, Engine::Object* activator);
  static std::vector<Engine::Object*> GetActivators(IActiveAbility* ability);
  // The component of an ability (created when missing); null when it cannot have one.
  static ActiveComponent* ComponentOf(IActiveAbility* ability);

  void OnInitialized(IActiveAbility* ability) override;
  void OnDisposed(IActiveAbility* ability) override;

 protected:
  void Construct() override;
  void Dispose() override;

 private:
  static ActiveAbilitySystem* Create();
  static void ResetStatics();
  ActiveComponent* FindComponent(IActiveAbility* ability);
  ActiveComponent* CreateComponent(IActiveAbility* ability);

  static ActiveAbilitySystem* _instance;
  static bool isRunning;

  // One entry per initialized ability (and per ability given activators before it started); an
  // entry whose component is gone is replaced.
  std::unordered_map<IActiveAbility*, Engine::Ref<ActiveComponent>> activeComponents;
};

}  // namespace Vellumtide::UnitFramework
