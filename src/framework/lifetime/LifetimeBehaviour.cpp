#include "src/framework/lifetime/LifetimeBehaviour.h"

#include <exception>

#include "engine/core/Log.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace Vellumtide::LifetimeManagement {

VELLUMTIDE_LIFETIME_TYPE(LifetimeBehaviour, ILifetime);

// The engine calls OnDestroy only on components that woke. A copy the pool picked while its
// object never woke, and whose object is then destroyed, arrives here still listed: unlist it so
// that no list keeps a freed object, and say so.
LifetimeBehaviour::~LifetimeBehaviour() {
  if (!isLifetimeInitialized || reportedType_ == nullptr || !Lifetime::IsRunning()) return;
  Engine::Debug::LogError(TypeName(*reportedType_) + " was destroyed while initialized without being disposed");
  Lifetime::Forget(*reportedType_, reportedObject_);
}

void LifetimeBehaviour::ConstructLifetime() {
  if (isLifetimeConstructed) return;
  Construct();
  isLifetimeConstructed = true;
}

void LifetimeBehaviour::InitializeLifetime() {
  ConstructLifetime();
  if (isLifetimeInitialized) return;
  Initialize();
  isLifetimeInitialized = true;
  reportedType_ = &typeid(*this);
  reportedObject_ = dynamic_cast<void*>(this);
  if (Lifetime::IsRunning()) Lifetime::OnInitialized(this);
}

void LifetimeBehaviour::DisposeLifetime() {
  if (!isLifetimeInitialized) return;
  Dispose();
  isLifetimeInitialized = false;
  if (Lifetime::IsRunning()) Lifetime::OnDisposed(this);
}

// A pooled copy is initialized by the pool's pick one late frame after it is taken, never by its
// activation inside the taking call (a copy taken and put back in one frame is never initialized).
void LifetimeBehaviour::ForceConstruct() {
  ConstructLifetime();
  firstEnableSeen_ = true;
}
void LifetimeBehaviour::Pick() {
  InitializeLifetime();
}
void LifetimeBehaviour::Release() {
  DisposeLifetime();
}

void LifetimeBehaviour::Awake() {
  ConstructLifetime();
}

void LifetimeBehaviour::OnComponentEnabled() {
  if (!firstEnableSeen_) {
    firstEnableSeen_ = true;
    // The engine does not guard this call; a failing handler is logged like one of its own calls.
    try {
      InitializeLifetime();
    } catch (const std::exception& e) {
      Engine::Debug::LogException(e, this);
    } catch (...) {
      Engine::Debug::LogException(std::current_exception(), this);
    }
  }
  Engine::Behaviour::OnComponentEnabled();
}

void LifetimeBehaviour::OnDestroy() {
  DisposeLifetime();
  Destroy();
  if (Lifetime::IsRunning()) Lifetime::OnDestroyed(this);
}

}  // namespace Vellumtide::LifetimeManagement
