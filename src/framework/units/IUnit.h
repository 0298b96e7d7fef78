#pragma once
// The lookups of a unit, for code that holds a unit by its interface. Unit<T> answers the same
// calls inline without the virtual step.
#include <vector>

#include "src/framework/units/AbilityInterfaces.h"
#include "src/framework/units/AbilityTypeKey.h"

namespace Vellumtide::UnitFramework {

template <class T>
class IUnit : public IUnitBase {
 public:
  template <class A>
  A* GetAbility() {
    return static_cast<A*>(FindAbility(AbilityTypeKeyOf<A>(), &CastAbility<A>));
  }
  template <class A>
  std::vector<A*> GetAbilities() {
    std::vector<A*> found;
    VisitAbilities(&found, [](void* context, IAbility<T>* ability) {
      if (A* a = dynamic_cast<A*>(ability)) static_cast<std::vector<A*>*>(context)->push_back(a);
    });
    return found;
  }

 protected:
  template <class A>
  static void* CastAbility(IAbility<T>* ability) {
    return static_cast<void*>(dynamic_cast<A*>(ability));
  }
  // The cached lookup: `cast` converts an ability to the requested type (null when it is not one).
  virtual void* FindAbility(const AbilityTypeKey& key, void* (*cast)(IAbility<T>*)) = 0;
  virtual void VisitAbilities(void* context, void (*visit)(void* context, IAbility<T>* ability)) = 0;
};

}  // namespace Vellumtide::UnitFramework
