/*
 * Runs a shared state machine on one object: it holds this animator's own parameter values and
 * behaviour instances, while states, transitions and defaults live in the controller. A frame hook
 * updates the enabled animators; each update advances the state's time, takes at most one
 * transition, calls the behaviours and samples the current motion. Behaviours may replace the
 * controller or disable animators from inside their calls, so loops re-read their counts and the
 * update compares controllers after each callback. Values and behaviours are parallel to the
 * controller's lists by index and are extended when those lists grow.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

using Type = AnimatorControllerParameterType;

// Non-owning pointers to the enabled animators, in the order they were enabled, which is also
// their update order.
std::vector<Animator*>& Registry() {
  static std::vector<Animator*> list;
  return list;
}

const char* TypeName(Type t) {
  switch (t) {
    case Type::Float:
      return "Float";
    case Type::Int:
      return "Int";
    case Type::Bool:
      return "Bool";
    case Type::Trigger:
      return "Trigger";
  }
  return "?";
}

void InstallHooks() {
  // After the tweens (order 0), so a frame's tween and animator writes land in a fixed order.
  Runtime::AddHook(
      FramePhase::AfterUpdate, [] { Animator::UpdateAll(Time::deltaTime(), Time::unscaledDeltaTime()); }, 10);
  Runtime::AddShutdownHook([] { Registry().clear(); });
}
ENGINE_ON_LOAD(InstallHooks);

// Lets GetStateBehaviours return a reference even for an index that has no list.
const std::vector<std::unique_ptr<StateMachineBehaviour>> kNoBehaviours;

}  // namespace

int Animator::StringToHash(std::string_view name) {
  // FNV-1a, folded to int: stable across runs and platforms.
  std::uint32_t h = 2166136261u;
  // Read as unsigned, so bytes from 0x80 up aren't sign-extended on platforms where char is
  // signed; the hash would differ there otherwise.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::set_runtimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
  // The old state is left while its controller is still assigned, because Info and the exit
  // callbacks read from it.
  if (current_ >= 0) ExitCurrent();
  controller_ = std::move(controller);
  values_.clear();
  // A behaviour may switch the controller from inside its own call: it is freed once that returns.
  if (behaviourDepth_ > 0) {
    // Moving the lists keeps the behaviour objects at their addresses, so the one whose call is
    // still running stays valid.
    for (auto& list : behaviours_) retired_.push_back(std::move(list));
  }
  behaviours_.clear();
  current_ = -1;
  stateTime_ = 0.0f;
  // Fills in defaults and creates behaviours for the new controller. Its default state is entered
  // by the next Update, not here.
  CatchUpWithController();
}

template <class F>
void Animator::CallBehaviour(F&& call) {
  // Calls nest: a behaviour at depth 1 that replaces the controller triggers exit calls at depth
  // 2. Retired behaviours are freed when the count is back to 0, not when the inner call ends.
  ++behaviourDepth_;
  Lifecycle::Guard(this, call);
  if (--behaviourDepth_ == 0) retired_.clear();
}

Animator::Value Animator::DefaultValue(const AnimatorControllerParameter& p) {
  Value v;
  v.f = p.defaultFloat;
  v.i = p.defaultInt;
  v.b = p.defaultBool;
  return v;
}

// Appends only what is missing, so current values survive: with 4 values and 5 parameters, just
// index 4 gets its default. Behaviours added to a state whose list is already built aren't picked
// up.
void Animator::CatchUpWithController() {
  if (!controller_) return;
  const auto& parameters = controller_->parameters();
  for (std::size_t i = values_.size(); i < parameters.size(); ++i) values_.push_back(DefaultValue(parameters[i]));
  const auto& states = controller_->states();
  for (std::size_t i = behaviours_.size(); i < states.size(); ++i) {
    std::vector<std::unique_ptr<StateMachineBehaviour>> list;
    for (const auto& make : states[i].behaviours) {
      std::unique_ptr<StateMachineBehaviour> b;
      Lifecycle::Guard(this, [&] { b = make(); });
      // A factory that fails or returns null is skipped, but the state still gets its list below,
      // which keeps list positions equal to state indices.
      if (b) list.push_back(std::move(b));
    }
    behaviours_.push_back(std::move(list));
  }
}

// Being const, it can't extend the values, so it answers with the default that a catch-up would
// store.
Animator::Value Animator::ValueAt(int index) const {
  if (index < static_cast<int>(values_.size())) return values_[index];
  return DefaultValue(controller_->parameters()[index]);  // added since the last catch-up
}

Animator::Value* Animator::MutableValueAt(int index) {
  if (index >= static_cast<int>(values_.size())) CatchUpWithController();
  // The pointer is good until the values next grow or are cleared; callers write through it at
  // once.
  return &values_[index];
}

// Gives -1, with a warning, for an unknown id or a type mismatch. Setters then do nothing and
// getters return zero or false.
int Animator::IndexById(int id, Type type, const char* op) const {
  const int index = controller_ ? controller_->FindParameter(id) : -1;
  if (index < 0) {
    Debug::LogWarning(std::string("Animator: parameter does not exist (") + op + ")", this);
    return -1;
  }
  const Type actual = controller_->parameters()[index].type;
  if (actual != type) {
    Debug::LogWarning(std::string("Animator: parameter '") + controller_->parameters()[index].name + "' is a " +
                          TypeName(actual) + ", not a " + TypeName(type) + " (" + op + ")",
                      this);
    return -1;
  }
  return index;
}

int Animator::Index(std::string_view name, Type type, const char* op) const {
  // Checked here first so that the warning can show the name; the id version knows only the hash.
  // The type check is left to IndexById.
  const int index = controller_ ? controller_->FindParameter(StringToHash(name)) : -1;
  if (index < 0) {
    Debug::LogWarning("Parameter '" + std::string(name) + "' does not exist.", this);
    return -1;
  }
  return IndexById(StringToHash(name), type, op);
}

void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Index(name, Type::Float, "SetFloat"); i >= 0) MutableValueAt(i)->f = value;
}
void Animator::SetFloat(int id, float value) {
  if (int i = IndexById(id, Type::Float, "SetFloat"); i >= 0) MutableValueAt(i)->f = value;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = Index(name, Type::Float, "GetFloat");
  return i >= 0 ? ValueAt(i).f : 0.0f;
}
float Animator::GetFloat(int id) const {
  const int i = IndexById(id, Type::Float, "GetFloat");
  return i >= 0 ? ValueAt(i).f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = Index(name, Type::Int, "SetInteger"); i >= 0) MutableValueAt(i)->i = value;
}
void Animator::SetInteger(int id, int value) {
  if (int i = IndexById(id, Type::Int, "SetInteger"); i >= 0) MutableValueAt(i)->i = value;
}
int Animator::GetInteger(std::string_view name) const {
  const int i = Index(name, Type::Int, "GetInteger");
  return i >= 0 ? ValueAt(i).i : 0;
}
int Animator::GetInteger(int id) const {
  const int i = IndexById(id, Type::Int, "GetInteger");
  return i >= 0 ? ValueAt(i).i : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Index(name, Type::Bool, "SetBool"); i >= 0) MutableValueAt(i)->b = value;
}
void Animator::SetBool(int id, bool value) {
  if (int i = IndexById(id, Type::Bool, "SetBool"); i >= 0) MutableValueAt(i)->b = value;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = Index(name, Type::Bool, "GetBool");
  return i >= 0 && ValueAt(i).b;
}
bool Animator::GetBool(int id) const {
  const int i = IndexById(id, Type::Bool, "GetBool");
  return i >= 0 && ValueAt(i).b;
}
void Animator::SetTrigger(std::string_view name) {
  // A trigger is a bool that stays set until a transition conditioned on it is taken or
  // ResetTrigger clears it. It can therefore wait through states that have no use for it.
  if (int i = Index(name, Type::Trigger, "SetTrigger"); i >= 0) MutableValueAt(i)->b = true;
}
void Animator::SetTrigger(int id) {
  if (int i = IndexById(id, Type::Trigger, "SetTrigger"); i >= 0) MutableValueAt(i)->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Index(name, Type::Trigger, "ResetTrigger"); i >= 0) MutableValueAt(i)->b = false;
}
void Animator::ResetTrigger(int id) {
  if (int i = IndexById(id, Type::Trigger, "ResetTrigger"); i >= 0) MutableValueAt(i)->b = false;
}
// Looks the parameter up directly, so a missing or differently typed one gives false without a
// warning.
bool Animator::IsTriggerSet(std::string_view name) const {
  const int i = controller_ ? controller_->FindParameter(StringToHash(name)) : -1;
  return i >= 0 && controller_->parameters()[i].type == Type::Trigger && ValueAt(i).b;
}
// Reads a parameter of whatever type as a number, with true as 1 and false as 0; an unknown name
// quietly gives 0.
float Animator::GetNumber(std::string_view name) const {
  const int i = controller_ ? controller_->FindParameter(StringToHash(name)) : -1;
  if (i < 0) return 0.0f;
  const Value v = ValueAt(i);
  switch (controller_->parameters()[i].type) {
    case Type::Float:
      return v.f;
    case Type::Int:
      return static_cast<float>(v.i);
    case Type::Bool:
    case Type::Trigger:
      return v.b ? 1.0f : 0.0f;
  }
  return 0.0f;
}
bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(StringToHash(name)) >= 0;
}
const AnimatorControllerParameter& Animator::GetParameter(int index) const {
  // Needs a controller. An index out of range throws, and a negative one does too, since the cast
  // makes it huge.
  return controller_->parameters().at(static_cast<std::size_t>(index));
}

// Conditions are joined by AND, and an empty list holds. Callers therefore check themselves
// whether an unconditional transition may fire. An unknown parameter makes the transition fail.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const int i = controller_->FindParameter(StringToHash(c.parameter));
    if (i < 0) return false;
    const Type type = controller_->parameters()[i].type;
    const Value v = ValueAt(i);
    // Numeric modes compare as float, whatever the type; a bool or trigger counts as 1 or 0.
    // Equality is exact, with no tolerance.
    const float number = type == Type::Float ? v.f : (type == Type::Int ? static_cast<float>(v.i) : (v.b ? 1.f : 0.f));
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = number > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = number < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = number == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = number != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears just the triggers that the taken transition tests; others stay pending for later states.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    const int i = controller_->FindParameter(StringToHash(c.parameter));
    if (i >= 0 && controller_->parameters()[i].type == Type::Trigger) MutableValueAt(i)->b = false;
  }
}

AnimatorStateInfo Animator::Info() const {
  AnimatorStateInfo info;
  if (!controller_ || current_ < 0) return info;
  const AnimatorState& s = controller_->states()[current_];
  info.stateIndex = current_;
  info.nameHash = s.nameHash;
  // A state without a motion counts as one second long, so its normalized time equals its elapsed
  // seconds.
  info.length = s.motion ? s.motion->length() : 1.0f;
  info.speed = s.speed;
  // Not wrapped: 5 seconds into a 2 second loop gives 2.5. A zero-length motion counts as
  // finished, which also avoids dividing by zero.
  info.normalizedTime = info.length > 0.0f ? stateTime_ / info.length : 1.0f;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer != 0) Debug::LogWarning("Animator: only layer 0 exists", this);
  return Info();
}

const std::vector<std::unique_ptr<StateMachineBehaviour>>& Animator::GetStateBehaviours(int state) const {
  if (state < 0 || state >= static_cast<int>(behaviours_.size())) return kNoBehaviours;
  return behaviours_[state];
}

void Animator::Enter(int state, float normalizedTime) {
  current_ = state;
  const AnimatorState& s = controller_->states()[state];
  // Turns the fraction into seconds: 0.5 of a 3 second motion starts at 1.5.
  stateTime_ = normalizedTime * (s.motion ? s.motion->length() : 1.0f);
  const AnimatorStateInfo info = Info();
  // Count re-read each step: a behaviour may switch the controller from inside its call.
  for (std::size_t i = 0; controller_ && state < static_cast<int>(behaviours_.size()) && i < behaviours_[state].size();
       ++i) {
    // A raw pointer is enough, as a controller switch during the call moves the object to the
    // retired list instead of freeing it.
    StateMachineBehaviour* b = behaviours_[state][i].get();
    CallBehaviour([&] { b->OnStateEnter(*this, info, 0); });
  }
}

// Runs the exit callbacks but leaves current_ as it was; the caller then enters another state or
// resets it.
void Animator::ExitCurrent() {
  const int state = current_;
  const AnimatorStateInfo info = Info();
  for (std::size_t i = 0; state >= 0 && state < static_cast<int>(behaviours_.size()) && i < behaviours_[state].size();
       ++i) {
    StateMachineBehaviour* b = behaviours_[state][i].get();
    CallBehaviour([&] { b->OnStateExit(*this, info, 0); });
  }
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  const int state = controller_ ? controller_->FindState(std::string(stateName)) : -1;
  if (state < 0) {
    Debug::LogWarning("Animator.Play: state could not be found", this);
    return;
  }
  // Playing the state that is already current exits it and enters it again from the given time. No
  // transition is involved, so pending triggers are left set.
  if (current_ >= 0) ExitCurrent();
  Enter(state, normalizedTime);
  SampleCurrent();
}

Transform* Animator::Bone(const std::string& path) {
  for (auto& [p, ref] : bones_)
    if (p == path) return ref.get();
  Transform* found = path.empty() ? transform() : transform()->Find(path);
  // Misses are cached as well, so a path that wasn't found stays null for this animator. Beyond
  // kMaxBones, lookups still work but aren't stored.
  if (bones_.size() < kMaxBones) bones_.emplace_back(path, Ref<Transform>(found));
  return found;
}

void Animator::SampleCurrent() {
  if (!controller_ || current_ < 0) return;
  const AnimatorState& s = controller_->states()[current_];
  // A state without a motion leaves the transforms in their last pose.
  if (!s.motion) return;
  SampleContext ctx;
  ctx.bones = this;
  ctx.animator = this;
  ctx.time = WrapTime(s.motion->wrapMode, stateTime_, s.motion->length());
  Lifecycle::Guard(this, [&] { s.motion->Sample(ctx); });
}

void Animator::Update(float deltaTime) {
  if (!controller_ || controller_->states().empty()) return;
  // The copy also keeps the states and transitions alive while references into them are in use
  // below.
  auto keep = controller_;  // a behaviour may replace the controller mid-update
  // The controller is shared: states and parameters may have been added since it was assigned.
  CatchUpWithController();
  if (current_ < 0) {
    // The first evaluation only enters the default state; transitions are looked at from the next.
    Enter(controller_->defaultState(), 0.0f);
    if (controller_ == keep) SampleCurrent();
    return;
  }
  // The animator's speed and the state's multiply: 0.1 s at speeds 2 and 0.5 advances by 0.1 s.
  stateTime_ += deltaTime * speed_ * controller_->states()[current_].speed;

  // One transition per evaluation: any-state transitions first, then the current state's.
  const AnimatorTransition* chosen = nullptr;
  const float normalized = Info().normalizedTime;
  for (const AnimatorTransition& t : controller_->anyStateTransitions()) {
    // Without this, an any-state transition whose condition stays true would restart its own
    // destination on each update.
    if (t.destination == current_ && !t.canTransitionToSelf) continue;
    // An any-state transition with neither conditions nor an exit time never fires, unlike one on
    // a state, which then waits for its exit time.
    if ((t.conditions.empty() && !t.hasExitTime) || (t.hasExitTime && normalized < t.exitTime)) continue;
    if (ConditionsHold(t)) {
      chosen = &t;
      break;
    }
  }
  if (!chosen) {
    for (const AnimatorTransition& t : controller_->states()[current_].transitions) {
      // A transition without conditions needs an exit time; it leaves at the end of the motion.
      const bool exitOk = t.hasExitTime || t.conditions.empty() ? normalized >= t.exitTime : true;
      // With an exit time of 1, a normalized time of 0.9 holds the transition back even if its
      // conditions are met; its triggers stay set meanwhile.
      if (exitOk && ConditionsHold(t)) {
        chosen = &t;
        break;
      }
    }
  }
  if (chosen) {
    // Copied before the callbacks, which could change the list that the chosen transition lives
    // in.
    const int destination = chosen->destination;
    // Done before the exit and enter callbacks, so a trigger that one of them sets is kept for the
    // next update.
    ConsumeTriggers(*chosen);
    ExitCurrent();
    // The destination is an index into the old controller and means nothing in a new one.
    if (controller_ != keep) return;
    Enter(destination, 0.0f);
    if (controller_ != keep) return;
  } else {
    // Update callbacks run only when no transition is taken; on a transition the behaviours get
    // exit and enter calls instead.
    const AnimatorStateInfo info = Info();
    const int state = current_;
    for (std::size_t i = 0; i < behaviours_[state].size(); ++i) {
      StateMachineBehaviour* b = behaviours_[state][i].get();
      CallBehaviour([&] { b->OnStateUpdate(*this, info, 0); });
      if (controller_ != keep) return;
    }
  }
  // Sampled after the callbacks, so the pose reflects the state they leave behind, including one
  // entered through Play.
  SampleCurrent();
}

void Animator::OnComponentEnabled() {
  Behaviour::OnComponentEnabled();
  Registry().push_back(this);
}

void Animator::OnComponentDisabled() {
  Behaviour::OnComponentDisabled();
  std::erase(Registry(), this);
}

void Animator::UpdateAll(float deltaTime, float unscaledDeltaTime) {
  auto& list = Registry();
  // Count re-read each step: a behaviour may enable or disable animators.
  for (std::size_t i = 0; i < list.size();) {
    Animator* a = list[i];
    // The unscaled delta keeps an animator running while the time scale is zero, as the demo's
    // menus need.
    a->Update(a->updateMode_ == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime);
    // If this animator left the list, the next one has moved into its slot, so the index stays put
    // and none is skipped.
    if (i < list.size() && list[i] == a) ++i;
  }
}

}  // namespace Engine
