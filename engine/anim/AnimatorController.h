#pragma once
// The description an Animator runs: parameters, states with their motions and behaviours, and
// transitions on triggers or conditions. Built in code; shared by every animator that uses it.
// State behaviours are made per animator from factories, so each animator has its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Animator;
class Motion;

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
  std::string name;
  int nameHash = 0;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  int destination = -1;  // state index
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;             // normalised time of the source state
  bool canTransitionToSelf = false;  // any-state transitions only

  AnimatorTransition& When(AnimatorConditionMode mode, std::string parameter, float threshold = 0.0f) {
    conditions.push_back({mode, std::move(parameter), threshold});
    return *this;
  }
  AnimatorTransition& OnTrigger(std::string trigger) { return When(AnimatorConditionMode::If, std::move(trigger)); }
  AnimatorTransition& ExitTime(float normalized) {
    hasExitTime = true;
    exitTime = normalized;
    return *this;
  }
};

struct AnimatorStateInfo {
  int nameHash = 0;
  int stateIndex = -1;
  float normalizedTime = 0.0f;  // whole part counts loops
  float length = 0.0f;          // seconds of the motion
  float speed = 1.0f;
  bool IsName(const std::string& name) const;
};

// Told as the animator enters, stays in and leaves the state it is attached to.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layer*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layer*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layer*/) {}
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;
  std::shared_ptr<Motion> motion;  // may be null (an empty state lasts one second)
  float speed = 1.0f;
  std::vector<AnimatorTransition> transitions;
  std::vector<std::function<std::unique_ptr<StateMachineBehaviour>()>> behaviours;
};

class AnimatorController {
 public:
  static constexpr int kMaxStates = 256;
  static constexpr int kMaxParameters = 128;

  explicit AnimatorController(std::string name = "AnimatorController") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  // Adding a name twice returns the existing entry.
  int AddParameter(const std::string& name, AnimatorControllerParameterType type, float defaultValue = 0.0f);
  int AddState(const std::string& name, std::shared_ptr<Motion> motion = nullptr, float speed = 1.0f);
  // The first state added is the default unless set.
  void SetDefaultState(int state);
  // Transition from a state (checked in the order added) or from any state (checked first).
  // Returns null (logged) for an unknown state.
  AnimatorTransition* AddTransition(int from, int to);
  AnimatorTransition* AddAnyStateTransition(int to);
  template <class T, class... Args>
  void AddBehaviour(int state, Args... args) {
    AddBehaviourFactory(state, [args...] { return std::unique_ptr<StateMachineBehaviour>(new T(args...)); });
  }
  void AddBehaviourFactory(int state, std::function<std::unique_ptr<StateMachineBehaviour>()> factory);

  int FindState(const std::string& name) const;
  int FindParameter(int nameHash) const;
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorTransition>& anyStateTransitions() const { return anyState_; }
  int defaultState() const { return defaultState_; }

 private:
  bool ValidState(int state) const;
  std::string name_;
  std::vector<AnimatorControllerParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> anyState_;
  int defaultState_ = 0;
};

}  // namespace Engine
