/*
 * Builds the tables an Animator reads and finds entries in them. Names are hashed once, as an
 * entry is added, and lookups scan a table for an equal hash. The index returned by an add is a
 * position in a vector that this class only appends to, so it keeps naming the same entry. Calls
 * that take a state index check it first, so states must be added before the transitions and
 * behaviours that refer to them.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

namespace Engine {

// The index test keeps a default info, with index -1 and hash 0, from matching any name.
bool AnimatorStateInfo::IsName(const std::string& name) const {
  return stateIndex >= 0 && Animator::StringToHash(name) == nameHash;
}

int AnimatorController::AddParameter(const std::string& name, AnimatorControllerParameterType type,
                                     float defaultValue) {
  const int hash = Animator::StringToHash(name);
  const int existing = FindParameter(hash);
  // The first definition stands: a repeated name returns here, before the new type and default are
  // looked at.
  if (existing >= 0) return existing;
  if (static_cast<int>(parameters_.size()) >= kMaxParameters) {
    Debug::LogError("AnimatorController: too many parameters");
    return -1;
  }
  AnimatorControllerParameter p;
  p.name = name;
  p.nameHash = hash;
  p.type = type;
  p.defaultFloat = defaultValue;
  // Truncates toward zero, so a default of 2.7 gives an Int parameter 2.
  p.defaultInt = static_cast<int>(defaultValue);
  // A trigger starts unset even when a nonzero default is passed.
  p.defaultBool = defaultValue != 0.0f && type == AnimatorControllerParameterType::Bool;
  parameters_.push_back(std::move(p));
  return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::AddState(const std::string& name, std::shared_ptr<Motion> motion, float speed) {
  const int existing = FindState(name);
  // A repeated name keeps the motion and speed of the first add; the ones passed now are dropped.
  if (existing >= 0) return existing;
  if (static_cast<int>(states_.size()) >= kMaxStates) {
    Debug::LogError("AnimatorController: too many states");
    return -1;
  }
  AnimatorState s;
  s.name = name;
  s.nameHash = Animator::StringToHash(name);
  s.motion = std::move(motion);
  s.speed = speed;
  states_.push_back(std::move(s));
  return static_cast<int>(states_.size()) - 1;
}

bool AnimatorController::ValidState(int state) const {
  if (state >= 0 && state < static_cast<int>(states_.size())) return true;
  Debug::LogError("AnimatorController: no such state");
  return false;
}

void AnimatorController::SetDefaultState(int state) {
  if (ValidState(state)) defaultState_ = state;
}

AnimatorTransition* AnimatorController::AddTransition(int from, int to) {
  if (!ValidState(from) || !ValidState(to)) return nullptr;
  AnimatorTransition t;
  t.destination = to;
  states_[from].transitions.push_back(t);
  // Points into the state's own vector. Another transition added from the same state may move that
  // vector, so finish setting conditions and exit time before adding the next.
  return &states_[from].transitions.back();
}

AnimatorTransition* AnimatorController::AddAnyStateTransition(int to) {
  if (!ValidState(to)) return nullptr;
  AnimatorTransition t;
  t.destination = to;
  anyState_.push_back(t);
  return &anyState_.back();
}

void AnimatorController::AddBehaviourFactory(int state,
                                             std::function<std::unique_ptr<StateMachineBehaviour>()> factory) {
  if (ValidState(state) && factory) states_[state].behaviours.push_back(std::move(factory));
}

int AnimatorController::FindState(const std::string& name) const {
  const int hash = Animator::StringToHash(name);
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].nameHash == hash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(int nameHash) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

}  // namespace Engine
