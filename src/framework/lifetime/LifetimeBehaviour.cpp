#include "src/framework/lifetime/LifetimeBehaviour.h"

#include <exception>

#include "engine/core/Log.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace Vellumtide::LifetimeManagement {

VELLUMTIDE_LIFETIME_TYPE(LifetimeBehaviour, ILifetime);

LifetimeBehaviour::~LifetimeBehaviour() = default;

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
  if (Lifetime::IsRunning()) Lifetime::OnInitialized(this);
}

void LifetimeBehaviour::DisposeLifetime() {
  if (!isLifetimeInitialized) return;
  Dispose();
  isLifetimeInitialized = false;
  if (Lifetime::IsRunning()) Lifetime::OnDisposed(this);
}

void LifetimeBehaviour::ForceConstruct() {
  ConstructLifetime();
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
