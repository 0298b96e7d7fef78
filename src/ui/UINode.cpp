/*
 * Carries the animator's state callbacks over to the UIStateController on the same object.
 * Entering a state clears leftover triggers and then sets the panel; each later update clears the
 * trigger that shares the panel's name.
 */
#include "src/ui/UINode.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "src/ui/UIStateController.h"

namespace Packages::UIController {

UINode::UINode(std::string panelName, std::vector<std::string> dontResetTriggersList)
    : panelName(std::move(panelName)), dontResetTriggersList(std::move(dontResetTriggersList)) {}

void UINode::OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo&, int) {
  // A trigger fired before the transition completed must not fire a second one.
  for (int i = 0; i < animator.parameterCount(); ++i) {
    const Engine::AnimatorControllerParameter& p = animator.GetParameter(i);
    if (p.type != Engine::AnimatorControllerParameterType::Trigger) continue;
    // Names are compared as exact text. A trigger listed here survives the entry and can still
    // drive the next transition.
    if (std::find(dontResetTriggersList.begin(), dontResetTriggersList.end(), p.name) != dontResetTriggersList.end())
      continue;
    animator.ResetTrigger(p.nameHash);
  }
  auto* controller = animator.GetComponent<UIStateController>();
  if (controller == nullptr) {
    Engine::Debug::LogError("UINode without a UIStateController: " + panelName, &animator);
    return;
  }
  // Runs after the resets, so a trigger set in response to the new state is not wiped by this
  // entry.
  controller->SetState(panelName);
}

void UINode::OnStateUpdate(Engine::Animator& animator, const Engine::AnimatorStateInfo&, int) {
  // Only triggers count: a parameter of another kind under this name is left alone.
  const int hash = Engine::Animator::StringToHash(panelName);
  // A trigger stays set until a transition uses it or it is reset, so a request for the panel
  // already showing could otherwise fire later. If no parameter matches, the loop ends without
  // touching the animator.
  for (int i = 0; i < animator.parameterCount(); ++i) {
    const Engine::AnimatorControllerParameter& p = animator.GetParameter(i);
    if (p.nameHash == hash && p.type == Engine::AnimatorControllerParameterType::Trigger) {
      animator.ResetTrigger(hash);
      return;
    }
  }
}

}  // namespace Packages::UIController
