#pragma once
// Activators of active abilities, called from gameplay code:
//
//   AddActivator(attackAbility, this);     // while the impostor is active (found by argument lookup)
//   RemoveActivator(attackAbility, this);
//   if (IsAvailable(attackAbility)) ...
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

// The same operations as free functions, so a call on any ability finds them unqualified.
inline void AddActivator(IActiveAbility* ability, Engine::Object* activator) {
  ActiveComponentExtensions::AddActivator(ability, activator);
}
inline bool RemoveActivator(IActiveAbility* ability, Engine::Object* activator) {
  return ActiveComponentExtensions::RemoveActivator(ability, activator);
}
inline std::vector<Engine::Object*> GetActivators(IActiveAbility* ability) {
  return ActiveComponentExtensions::GetActivators(ability);
}
inline bool IsAvailable(const IAbilityBase* ability) {
  return ActiveComponentExtensions::IsAvailable(ability);
}

}  // namespace Vellumtide::UnitFramework
