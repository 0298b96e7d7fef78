/*
 * Forwards component queries to the owning game object and ties behaviours to the lifecycle and
 * the coroutine scheduler. Enabling puts a behaviour in the live list before its OnEnable;
 * disabling or destroying it takes it out and stops its coroutines. The forwarding calls need an
 * attached game object and do not check for one.
 */
#include "engine/core/Component.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace Engine {

Transform* Component::transform() const {
  return gameObject_->transform();
}
const std::string& Component::tag() const {
  return gameObject_->tag();
}
bool Component::CompareTag(const std::string& value) const {
  return gameObject_->CompareTag(value);
}

// May free the component, so callers must not touch it afterwards. One without a game object
// deletes itself directly.
void Component::DestroyNow() {
  if (destroyed_) return;
  if (gameObject_ == nullptr) {
    delete this;
    return;
  }
  if (dynamic_cast<Transform*>(this) != nullptr) {
    Debug::LogError("Destroying the transform component is not permitted. Destroy the game object instead.",
                    gameObject_);
    return;
  }
  // Teardown can end up destroying this component; the Ref then reads null, and `this` must not be
  // used again.
  const Ref<Component> self(this);
  Lifecycle::TearDown(this);
  if (self.get() == nullptr) return;   // its OnDisable destroyed it already
  gameObject_->RemoveComponent(this);  // frees this
}

Behaviour::~Behaviour() {
  if (dispatchSlot_ >= 0) Lifecycle::RemoveLive(this);
  RoutineScheduler::StopAll(this);
}

void Behaviour::set_enabled(bool value) {
  if (enabled_ == value) return;
  // Changed before the call, so isActiveAndEnabled already reflects it there.
  enabled_ = value;
  Lifecycle::EnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::OnComponentEnabled() {
  Lifecycle::AddLive(this);
  Lifecycle::Guard(this, [this] { OnEnable(); });
}

void Behaviour::OnComponentDisabled() {
  Lifecycle::RemoveLive(this);
  // Coroutines are stopped before OnDisable runs.
  RoutineScheduler::StopAll(this);
  Lifecycle::Guard(this, [this] { OnDisable(); });
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  if (!isActiveAndEnabled()) {
    Debug::LogError("Coroutine couldn't be started because the behaviour is inactive", this);
    return {};
  }
  return RoutineScheduler::Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
  RoutineScheduler::Stop(handle);
}
void Behaviour::StopAllCoroutines() {
  RoutineScheduler::StopAll(this);
}

}  // namespace Engine
