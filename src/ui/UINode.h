#pragma once
// Animator state behaviour linking a state of the UI state machine to a UI state: entering it
// resets the machine's triggers (except the kept ones) and shows the UI state `panelName` on the
// controller of the same object; while it stays, the trigger named like it is kept reset.
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace Packages::UIController {

class UINode : public Engine::StateMachineBehaviour {
 public:
  UINode() = default;
  explicit UINode(std::string panelName, std::vector<std::string> dontResetTriggersList = {});

  void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& info, int layer) override;
  void OnStateUpdate(Engine::Animator& animator, const Engine::AnimatorStateInfo& info, int layer) override;

  std::string panelName;
  std::vector<std::string> dontResetTriggersList;
};

}  // namespace Packages::UIController
