#pragma once
// The contracts of units and abilities. Every ability interface derives virtually from
// IAbilityBase (and it from ILifetime), so an ability class may implement several of them.
//
// The plain interfaces are declared to the lifetime catalogue in AbilityBase.cpp rather than
// inline: an inline description is found by overload resolution on the class's bases, and a
// class with two inline-described interfaces (Ability<T> and IPassiveAbility, say) would make
// every registration that names that class ambiguous.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeCatalogue.h"

namespace Vellumtide::UnitFramework {

using LifetimeManagement::ILifetime;

// Marker of every unit.
class IUnitBase {
 public:
  virtual ~IUnitBase() = default;
};

class IAbilityBase : public virtual ILifetime {
 public:
  ~IAbilityBase() override = default;

  // Raised with the ability when it becomes active / inactive.
  Engine::Event<IAbilityBase*> Activated;
  Engine::Event<IAbilityBase*> Deactivated;

  virtual bool IsActive() const = 0;
  // Deactivators are any engine objects, told apart by instance id.
  virtual void AddDeactivator(Engine::Object* deactivator) = 0;
  virtual void RemoveDeactivator(Engine::Object* deactivator) = 0;
  // Appends the current deactivators (null for one destroyed since it was added).
  virtual void GetDeactivators(std::vector<Engine::Object*>& deactivatorsList) const = 0;

  // A component on the ability's own object (null when the ability is no engine component).
  template <class C>
  C* GetComponent() const {
    const auto* self = dynamic_cast<const Engine::Component*>(this);
    return self != nullptr ? self->GetComponent<C>() : nullptr;
  }
};

// An ability of a unit of type T (the concrete unit class).
template <class T>
class IAbility : public virtual IAbilityBase {
 public:
  virtual T* Unit() const = 0;
  virtual void AbilityConstruct(T* unit) = 0;
  virtual void AbilityInitialize(T* unit) = 0;
  virtual void AbilityDispose(T* unit) = 0;

  // Asks the unit; null without one.
  template <class A>
  A* GetAbility() const {
    T* owner = Unit();
    return owner != nullptr ? owner->template GetAbility<A>() : nullptr;
  }

 public:
  friend ::Vellumtide::LifetimeManagement::InlineLifetimeDescription<IAbility, true, IAbilityBase>
  VellumtideLifetimeDescribe(IAbility*) {
    return {};
  }
};

// An ability that does something on request.
class IActAbility : public virtual IAbilityBase {
 public:
  Engine::Event<IActAbility*> Acted;
  virtual void Act() = 0;
};

// An act that takes time: ActStarted when it begins, Acted when it is done.
class IAsyncActAbility : public virtual IActAbility {
 public:
  Engine::Event<IAsyncActAbility*> ActStarted;
};

// Per-frame work, called by the passive system while the ability is active.
class IPassiveAbility : public virtual IAbilityBase {
 public:
  virtual void PassiveAct() = 0;
};

// Active only while at least one activator holds it (see ActiveComponentExtensions).
class IActiveAbility : public virtual IAbilityBase {};

// Marker of helper components that act on the ability of their own object.
class IAbilityComponent {
 public:
  virtual ~IAbilityComponent() = default;
};

}  // namespace Vellumtide::UnitFramework
