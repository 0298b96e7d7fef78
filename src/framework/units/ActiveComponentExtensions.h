#pragma once
// Activators of active abilities, called from gameplay code:
//
//   ActiveComponentExtensions::AddActivator(attackAbility, this);   // while the impostor is active
//   ActiveComponentExtensions::RemoveActivator(attackAbility, this);
#include <vector>

#include "src/framework/units/AbilityInterfaces.h"

namespace Vellumtide::UnitFramework {

class ActiveComponentExtensions {
 public:
  static void AddActivator(IActiveAbility* ability, Engine::Object* activator);
  static bool RemoveActivator(IActiveAbility* ability, Engine::Object* activator);
  static std::vector<Engine::Object*> GetActivators(IActiveAbility* ability);
  // True when nothing holds the ability back but, at most, its lack of activators.
  static bool IsAvailable(const IAbilityBase* ability);

 private:
  static std::vector<Engine::Object*> tempDeactivatorsList;
};

}  // namespace Vellumtide::UnitFramework
