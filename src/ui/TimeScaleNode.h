#pragma once
// Animator state behaviour that scales game time while its state is current (a pause menu uses
// 0): it registers as a time-scale modifier on entering and unregisters on leaving.
#include "engine/anim/AnimatorController.h"
#include "src/framework/time/IUpdatable.h"

namespace Packages::UIController {

class TimeScaleNode : public Engine::StateMachineBehaviour, public Vellumtide::TimeManagement::ITimeScaleModifier {
 public:
  TimeScaleNode() = default;
  explicit TimeScaleNode(float timeScale) : timeScale(timeScale) {}
  ~TimeScaleNode() override;

  void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& info, int layer) override;
  void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& info, int layer) override;
  float TimeScale() const override { return timeScale; }

  float timeScale = 1.0f;

 private:
  bool registered_ = false;
};

}  // namespace Packages::UIController
