#include "src/ui/TimeScaleNode.h"

#include "src/framework/time/TimeManager.h"

namespace Packages::UIController {

using Vellumtide::TimeManagement::TimeManager;

TimeScaleNode::~TimeScaleNode() {
  // The animator (and with it this node) may go while its state is current.
  if (registered_) TimeManager::RemoveTimeScaleModifier(this);
}

void TimeScaleNode::OnStateEnter(Engine::Animator&, const Engine::AnimatorStateInfo&, int) {
  if (registered_) return;
  TimeManager::AddTimeScaleModifier(this);
  registered_ = true;
}

void TimeScaleNode::OnStateExit(Engine::Animator&, const Engine::AnimatorStateInfo&, int) {
  if (!registered_) return;
  TimeManager::RemoveTimeScaleModifier(this);
  registered_ = false;
}

}  // namespace Packages::UIController
