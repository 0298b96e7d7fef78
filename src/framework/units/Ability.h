#pragma once
// Base of every ability of a unit of type T (the concrete unit class):
//
//   class KillAbility : public Ability<Character>, public IPassiveAbility {
//    protected:
//     void Initialize() override { Ability::Initialize(); ... }
//     void PassiveAct() override { ... }
//   };
//   VELLUMTIDE_LIFETIME_TYPE(KillAbility, Ability<Character>, IPassiveAbility);  // in its .cpp
//
// The unit constructs, initializes and disposes its abilities; an ability is active exactly
// when it has no deactivators.
#include <exception>
#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/framework/units/AbilityBase.h"

namespace Vellumtide::UnitFramework {

template <class T>
class Ability : public AbilityBase, public virtual IAbility<T> {
  VELLUMTIDE_LIFETIME_TEMPLATE(Ability, AbilityBase, IAbility<T>);

 public:
  T* Unit() const override { return unit; }

  void AbilityConstruct(T* owner) override {
    if (unit == nullptr) {
      unit = owner;
    } else if (IsLifetimeInitialized()) {
      Engine::Debug::LogException(std::logic_error("Ability already belongs to an initialized unit"), this);
    }
    std::vector<IAbility<T>*> found;
    gameObject()->GetComponentsInChildren(found, true);
    std::vector<IAbilityBase*> bases(found.begin(), found.end());
    ConstructAbility(bases);
  }

  void AbilityInitialize(T* owner) override {
    if (IsLifetimeInitialized()) {
      Engine::Debug::LogException(std::logic_error("Ability is already initialized"), this);
      return;
    }
    if (owner == nullptr || owner != unit) {
      Engine::Debug::LogException(std::logic_error("Ability is initialized by a unit that does not own it"), this);
      return;
    }
    InitializeAbility();
  }

  void AbilityDispose(T* owner) override {
    if (!IsLifetimeInitialized()) return;
    if (owner == nullptr || owner != unit) {
      Engine::Debug::LogException(std::logic_error("Ability is disposed by a unit that does not own it"), this);
      return;
    }
    DisposeAbility();
  }

  // Forgets the owner (the unit drops abilities it added from templates this way).
  void ClearUnit() {
    unit = nullptr;
    ForgetInitialization();
  }

  // Asks the unit; null without one.
  template <class A>
  A* GetAbility() const {
    return unit != nullptr ? unit->template GetAbility<A>() : nullptr;
  }

 protected:
  Ability() = default;

 private:
  T* unit = nullptr;
};

}  // namespace Vellumtide::UnitFramework
