#pragma once
// Base of option components: finds its owning ability of type T (on its own object or above)
// when constructed, and fails construction when there is none.
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/lifetime/LifetimeCatalogue.h"
#include "src/framework/units/IAbilityOption.h"

namespace Vellumtide::UnitFramework {

// "Ability option {0} need be a children from {1}" with both type names filled in.
std::string AbilityOptionOwnerMessage(const std::type_info& option, const std::type_info& ability);

template <class T>
class AbilityOption : public LifetimeManagement::LifetimeBehaviour, public IAbilityOption {
  VELLUMTIDE_LIFETIME_TEMPLATE(AbilityOption, LifetimeManagement::LifetimeBehaviour);

 public:
  T* Ability() const { return ability_; }

  bool HavePrioriry() const override { return _havePriority; }
  void SetHavePrioriry(bool value) override { _havePriority = value; }
  int EnablerPriority() const override { return enablerPriority_; }
  void SetEnablerPriority(int value) override { enablerPriority_ = value; }

  void OptionInvoke(const std::vector<std::any>& /*parameters*/, std::vector<std::any>& /*returns*/) override {}
  void OnActivate() override {}
  void OnDeactivate() override {}

 protected:
  explicit AbilityOption(bool havePriority = false) : _havePriority(havePriority) {}

  void Construct() override {
    LifetimeBehaviour::Construct();
    ability_ = GetComponentInParent<T>(true);
    if (ability_ == nullptr) throw std::runtime_error(AbilityOptionOwnerMessage(typeid(*this), typeid(T)));
  }

 private:
  T* ability_ = nullptr;
  int enablerPriority_ = 0;
  bool _havePriority;
};

}  // namespace Vellumtide::UnitFramework
