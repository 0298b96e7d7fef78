#pragma once
// A variant or a piece of presentation placed below an ability. Priority options are mutually
// exclusive variants (the ability's ActiveOption); plain options are simply looked up by type.
#include <any>
#include <vector>

namespace Vellumtide::UnitFramework {

class IAbilityOption {
 public:
  virtual ~IAbilityOption() = default;

  // Configured per option object (spelled so throughout the game's data).
  virtual bool HavePrioriry() const = 0;
  virtual void SetHavePrioriry(bool value) = 0;
  // The priority it was enabled with; 0 when not enabled.
  virtual int EnablerPriority() const = 0;
  virtual void SetEnablerPriority(int value) = 0;

  virtual void OptionInvoke(const std::vector<std::any>& parameters, std::vector<std::any>& returns) = 0;
  virtual void OnActivate() = 0;
  virtual void OnDeactivate() = 0;
};

}  // namespace Vellumtide::UnitFramework
