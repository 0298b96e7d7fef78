#pragma once
// The part of every ability that does not depend on its unit type: activity from the set of
// deactivators, its passing down to nested abilities, the engine enable/disable hooks, the
// lifetime flags and reports, and options. Ability<T> adds the owner. Kept out of the template
// so the seventy ability classes compile and link one copy of it.
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/framework/units/AbilityInterfaces.h"
#include "src/framework/units/IAbilityOption.h"

namespace Vellumtide::UnitFramework {

// The text form of an ability in log lines: "<object name> (<type>)".
std::string ToString(const IAbilityBase& ability);

class AbilityBase : public Engine::Behaviour, public virtual IAbilityBase {
 public:
  ~AbilityBase() override;

  // Both bases offer GetComponent; the engine's is the one (a component on this object).
  using Engine::Component::GetComponent;
  // The engine's static Destroy(object, delay) stays callable beside the Destroy hook.
  using Engine::Object::Destroy;

  bool IsLifetimeInitialized() const override { return isLifetimeInitialized_; }
  bool IsConstructed() const { return isConstructed_; }

  bool IsActive() const final { return isActive_; }
  void AddDeactivator(Engine::Object* deactivator) final;
  void RemoveDeactivator(Engine::Object* deactivator) final;
  void GetDeactivators(std::vector<Engine::Object*>& deactivatorsList) const final;
  int DeactivatorsCount() const { return static_cast<int>(deactivators_.size()); }

  // Options below this ability (collected at construction).
  IAbilityOption* ActiveOption() const { return activeOptionComponent_ ? activeOption_ : nullptr; }
  // Makes the first priority option that is an O the active one, unless the active one was
  // enabled with a higher priority. Equal priority replaces.
  template <class O>
  void EnableOption(int priority);
  // Deactivates the active option when `priority` reaches its enabler priority.
  void DisableOptions(int priority);
  // Lets any later request replace the active option (it stays active meanwhile).
  void DisablePrioritOption();
  // First plain option that is an O, or null; priority options are never returned.
  template <class O>
  O* GetOption() const;
  template <class O>
  std::vector<O*> GetOptions() const;

  // Sealed: the registry must hear of an ability destroyed while initialized.
  void OnDestroy() final;

 protected:
  AbilityBase() = default;

  // Hooks for subclasses; an override calls the base first.
  virtual void Construct() {}
  virtual void Initialize() {}
  virtual void Dispose() {}
  virtual void Destroy() {}
  virtual void OnActivated() {}
  virtual void OnDeactivated() {}
  // Enabling the object removes it as a deactivator, disabling adds it.
  void OnEnable() override;
  void OnDisable() override;

  // Steps of AbilityConstruct/Initialize/Dispose shared by every Ability<T>.
  // `found`: every ability of the unit's type below this one, this object included.
  void ConstructAbility(const std::vector<IAbilityBase*>& found);
  void InitializeAbility();
  void DisposeAbility();
  void ForgetInitialization() { isLifetimeInitialized_ = false; }

 private:
  struct Deactivator {
    int id;
    Engine::Ref<Engine::Object> object;
  };
  struct Linked {
    IAbilityBase* ability;
    Engine::Ref<Engine::Component> component;
  };
  struct OptionSlot {
    IAbilityOption* option;
    Engine::Ref<Engine::Component> component;
  };

  void UpdateState();
  // Step one of EnableOption: false when the request stops there (a higher enabler priority, or
  // the requested type is already active).
  bool MayReplaceActiveOption(int priority, const std::type_info& requested) const;
  // Deactivates the active option (if any) and clears it.
  void ReleaseActiveOption();
  void ActivateOption(IAbilityOption* option, int priority);
  void ReportMissingOption(const std::type_info& requested) const;

  std::vector<Deactivator> deactivators_;
  std::vector<Linked> innerAbilities_;
  std::vector<OptionSlot> innerOptions_;  // priority options
  std::vector<OptionSlot> options_;       // plain options
  IAbilityOption* activeOption_ = nullptr;
  Engine::Ref<Engine::Component> activeOptionComponent_;
  bool innerAbilitiesSet_ = false;  // innerAbilities is "null" until construction
  bool isConstructed_ = false;
  bool isLifetimeInitialized_ = false;
  bool isActive_ = false;
  bool canUpdateState_ = false;
  // What the registry was told, so that an ability freed without disposal can still be unlisted.
  const std::type_info* reportedType_ = nullptr;
  void* reportedObject_ = nullptr;
};

template <class O>
void AbilityBase::EnableOption(int priority) {
  if (!MayReplaceActiveOption(priority, typeid(O))) return;
  if (innerOptions_.empty()) return;
  for (const OptionSlot& slot : innerOptions_) {
    if (!slot.component) continue;
    if (auto* option = dynamic_cast<O*>(slot.option)) {
      ReleaseActiveOption();
      ActivateOption(option, priority);
      return;
    }
  }
  // Nothing to switch to: the active option stays as it is (deactivating it here would leave a
  // deactivated ActiveOption behind, deactivated once more later).
  ReportMissingOption(typeid(O));
}

template <class O>
O* AbilityBase::GetOption() const {
  for (const OptionSlot& slot : options_) {
    if (!slot.component) continue;
    if (auto* option = dynamic_cast<O*>(slot.option)) return option;
  }
  return nullptr;
}

template <class O>
std::vector<O*> AbilityBase::GetOptions() const {
  std::vector<O*> found;
  for (const OptionSlot& slot : options_) {
    if (!slot.component) continue;
    if (auto* option = dynamic_cast<O*>(slot.option)) found.push_back(option);
  }
  return found;
}

}  // namespace Vellumtide::UnitFramework
