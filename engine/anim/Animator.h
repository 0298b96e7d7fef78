#pragma once
// Runs an AnimatorController on a game object: parameters, one layer of states, transitions
// (instant: the old state exits, then the new one enters, within one evaluation), state
// behaviours and the current state's motion sampled onto the object's transforms.
// Animators are evaluated after Update, before LateUpdate, in game or unscaled time.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Motion.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator final : public Behaviour, private BoneLookup {
 public:
  static constexpr std::size_t kMaxBones = 64;

  // A stable hash of a parameter or state name.
  static int StringToHash(std::string_view name);

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  // Resets parameters to their defaults and makes fresh state behaviours; the default state is
  // entered at the next evaluation.
  void set_runtimeAnimatorController(std::shared_ptr<AnimatorController> controller);

  float speed() const { return speed_; }
  void set_speed(float value) { speed_ = value; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void set_updateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

  // Parameters by name or hash. Unknown names and wrong types log a warning and do nothing.
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  bool IsTriggerSet(std::string_view name) const;
  // Any parameter as a number (bools and triggers 0 or 1), 0 when unknown; never logs.
  float GetNumber(std::string_view name) const;
  bool HasParameter(std::string_view name) const;
  int parameterCount() const { return static_cast<int>(values_.size()); }
  const AnimatorControllerParameter& GetParameter(int index) const;

  // Jumps to a state now (exit and enter behaviours run), at a normalised time.
  void Play(std::string_view stateName, float normalizedTime = 0.0f);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  bool hasEnteredState() const { return current_ >= 0; }

  // The behaviours made for a state (by index), or the first of a type anywhere.
  const std::vector<std::unique_ptr<StateMachineBehaviour>>& GetStateBehaviours(int state) const;
  template <class T>
  T* GetBehaviour() const {
    for (const auto& list : behaviours_)
      for (const auto& b : list)
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }

  // Evaluates by `deltaTime` seconds (before speed); the engine calls it once per frame.
  void Update(float deltaTime);
  using Behaviour::Update;

  // Every enabled animator in an active hierarchy, in enable order.
  static void UpdateAll(float deltaTime, float unscaledDeltaTime);

 protected:
  void OnComponentEnabled() override;
  void OnComponentDisabled() override;

 private:
  struct Value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  // Values and behaviours for parameters and states added to the controller since.
  void CatchUpWithController();
  static Value DefaultValue(const AnimatorControllerParameter& p);
  template <class F>
  void CallBehaviour(F&& call);  // guarded; frees behaviours retired during the call after it
  Value ValueAt(int index) const;
  Value* MutableValueAt(int index);
  Transform* Bone(const std::string& path) override;
  int Index(std::string_view name, AnimatorControllerParameterType type, const char* op) const;
  int IndexById(int id, AnimatorControllerParameterType type, const char* op) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  void Enter(int state, float normalizedTime);
  void ExitCurrent();
  AnimatorStateInfo Info() const;
  void SampleCurrent();

  std::shared_ptr<AnimatorController> controller_;
  std::vector<Value> values_;
  std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours_;
  std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> retired_;  // see CallBehaviour
  int behaviourDepth_ = 0;
  std::vector<std::pair<std::string, Ref<Transform>>> bones_;
  int current_ = -1;
  float stateTime_ = 0.0f;  // seconds in the current state, after speeds
  float speed_ = 1.0f;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
};

}  // namespace Engine
