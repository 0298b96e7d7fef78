/*
 * Passes its stored name to the global controller's SetTrigger. With no global controller the call
 * logs an error naming the trigger and does nothing more.
 */
#include "src/ui/UITriggerParameter.h"

#include "engine/core/Log.h"
#include "src/ui/UIStateController.h"

namespace Packages::UIController {

UITriggerParameter::~UITriggerParameter() = default;

void UITriggerParameter::Trigger() const {
  UIStateController* global = UIStateController::Instance();
  if (global == nullptr) {
    Engine::Debug::LogError("No global UIStateController for trigger " + parameterName, this);
    return;
  }
  global->SetTrigger(parameterName);
}

}  // namespace Packages::UIController
