/*
 * Streams a character's pose and animator parameters from its owner to the other copies. Each late
 * update goes one way by ownership: Write packs the transform and parameters into the view's local
 * state, and Read applies the remote state to the transform and animator. Parameters travel by
 * index without names, so all copies need the same list in the same order. Triggers travel as
 * running totals in triggerCounts, which SetTrigger raises on the owner and Read uses as its
 * baseline on a copy.
 */
#include "src/characters/CharacterStreamView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"
#include "src/networking/NetworkObject.h"

namespace GameWorld::Characters {

namespace {
// What arrives is the owner's word: a pose that is not finite would carry into physics and
// every view of the copy, so such a state is not shown.
bool FinitePose(const Gameplay::Networking::TransformState& s) {
  // One NaN or infinity among the seven numbers is enough to refuse the whole state.
  return std::isfinite(s.position.x) && std::isfinite(s.position.y) && std::isfinite(s.position.z) &&
         std::isfinite(s.rotation.x) && std::isfinite(s.rotation.y) && std::isfinite(s.rotation.z) &&
         std::isfinite(s.rotation.w);
}
// A float outside int's range converts with undefined behaviour; clamp it first.
int ToInt(float value) {
  // The bounds are doubles because a float cannot hold 2147483647 exactly and would round it up
  // out of range. So 3e9 becomes 2147483647, and 2.9 is cut to 2. NaN must be filtered out by the
  // caller, since clamp does not stop it.
  constexpr double kMin = std::numeric_limits<int>::min();
  constexpr double kMax = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(static_cast<double>(value), kMin, kMax));
}
}  // namespace

using Engine::AnimatorControllerParameterType;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
using Vellumtide::TimeManagement::UpdatableExtensions::DisableLateUpdates;
using Vellumtide::TimeManagement::UpdatableExtensions::EnableLateUpdates;

VELLUMTIDE_LIFETIME_TYPE(CharacterStreamView, LifetimeBehaviour);

CharacterStreamView::~CharacterStreamView() = default;

void CharacterStreamView::Initialize() {
  LifetimeBehaviour::Initialize();
  // Cut before the counts are sized, so that triggerCounts and parameters share their indexes.
  if (parameters.size() > kMaxParameters) parameters.resize(kMaxParameters);
  triggerCounts.assign(parameters.size(), 0.0f);
  // Only networked characters stream; a plain one (tests, previews) has nothing to do.
  if (GetComponent<Gameplay::Networking::NetworkObject>() != nullptr) EnableLateUpdates(this);
}

void CharacterStreamView::Dispose() {
  LifetimeBehaviour::Dispose();
  DisableLateUpdates(this);
}

// Raises the total that Write sends, then fires the trigger on this copy at once. A name that is
// not a listed trigger still reaches the local animator but is not streamed.
void CharacterStreamView::SetTrigger(std::string_view name) {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].type == AnimatorControllerParameterType::Trigger && parameters[i].name == name) {
      triggerCounts[i] += 1.0f;
      break;
    }
  }
  if (animator != nullptr) animator->SetTrigger(name);
}

void CharacterStreamView::OnLateUpdate() {
  auto* view = GetComponent<Gameplay::Networking::NetworkObject>();
  if (view == nullptr) return;
  // Asked each frame, so the direction follows ownership. A copy that becomes the owner goes on
  // from the totals it last saw.
  if (view->IsMine()) {
    Write(*view);
  } else {
    Read(*view);
  }
}

void CharacterStreamView::Write(Gameplay::Networking::NetworkObject& view) {
  Gameplay::Networking::TransformState state;
  const Engine::Vector3 p = transform()->position();
  const Engine::Quaternion q = transform()->rotation();
  state.position = {p.x, p.y, p.z};
  state.rotation = {q.x, q.y, q.z, q.w};
  // Fits a byte, as Initialize holds the list to 16.
  state.animCount = static_cast<std::uint8_t>(parameters.size());
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].type == AnimatorControllerParameterType::Trigger) {
      // The total is sent, not a one-frame flag, so a lost state is made up by the next one.
      state.anim[i] = triggerCounts[i];
    } else {
      state.anim[i] = animator != nullptr ? animator->GetNumber(parameters[i].name) : 0.0f;
    }
  }
  view.SetLocalState(state);
}

void CharacterStreamView::Read(Gameplay::Networking::NetworkObject& view) {
  Gameplay::Networking::TransformState state;
  // Without a remote state yet, the copy keeps its present pose and parameters.
  if (!view.GetRemoteState(state)) return;
  if (!FinitePose(state)) {
    if (!droppedPoseLogged_) {
      Engine::Debug::LogError("Ignored a pose that is not finite for a remote character", this);
      droppedPoseLogged_ = true;
    }
    return;
  }
  // The state keeps w last, but this constructor takes it first.
  transform()->SetPositionAndRotation(
      Engine::Vector3(state.position.x, state.position.y, state.position.z),
      Engine::Quaternion(state.rotation.w, state.rotation.x, state.rotation.y, state.rotation.z));
  if (animator == nullptr) return;
  // The sender's count may differ from the local list; only indexes both have are applied.
  const std::size_t count = std::min<std::size_t>(state.animCount, parameters.size());
  for (std::size_t i = 0; i < count; ++i) {
    const Parameter& parameter = parameters[i];
    const float value = state.anim[i];
    // Also guards the trigger baseline: an infinite total would be stored, and no later count
    // could exceed it.
    if (!std::isfinite(value)) continue;
    switch (parameter.type) {
      case AnimatorControllerParameterType::Float:
        animator->SetFloat(parameter.name, value);
        break;
      case AnimatorControllerParameterType::Int:
        animator->SetInteger(parameter.name, ToInt(value));
        break;
      case AnimatorControllerParameterType::Bool:
        animator->SetBool(parameter.name, value != 0.0f);
        break;
      case AnimatorControllerParameterType::Trigger:
        // The first state seen only sets the baseline: earlier triggers are history.
        if (value > triggerCounts[i]) {
          if (seenState_) animator->SetTrigger(parameter.name);
          // Example: a first state of 5 only stores 5, a later 6 fires the trigger, and a repeated
          // 6 does nothing. A jump from 6 to 8 fires it once.
          triggerCounts[i] = value;
        }
        break;
    }
  }
  // Set after the loop, so that every trigger in the first state is taken as baseline.
  seenState_ = true;
}

}  // namespace GameWorld::Characters
