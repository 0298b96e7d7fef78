#pragma once
// A trigger name kept as a shared asset, fired on the global controller's state machine.
#include <string>

#include "engine/core/Object.h"

namespace Packages::UIController {

class UITriggerParameter final : public Engine::Object {
 public:
  UITriggerParameter() = default;
  explicit UITriggerParameter(std::string parameterName) : parameterName(std::move(parameterName)) {}
  ~UITriggerParameter() override;

  void Trigger() const;

  std::string parameterName;
};

}  // namespace Packages::UIController
