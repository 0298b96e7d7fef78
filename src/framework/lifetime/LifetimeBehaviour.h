#pragma once
// Base of most game components: four moments of life (constructed, initialized, disposed,
// destroyed), the last three reported to the registry after the subclass hook ran.
//
// Engine moments: construct on Awake (the component's first engine call); initialize on the
// first enable (before the subclass's OnEnable and before Start); dispose and destroy on
// OnDestroy. Enabling and disabling later does not change the lifetime state. Subclasses use
// the hooks Construct / Initialize / Dispose / Destroy (calling the base first); Awake and
// OnDestroy are sealed so the registry cannot be skipped.
#include <typeinfo>

#include "engine/core/Component.h"
#include "src/framework/lifetime/ILifetime.h"

namespace Vellumtide::LifetimeManagement {

class LifetimeBehaviour : public Engine::Behaviour, public virtual ILifetime, public ILifetimePoolable {
 public:
  ~LifetimeBehaviour() override;

  bool IsLifetimeInitialized() const override { return isLifetimeInitialized; }
  bool IsLifetimeConstructed() const { return isLifetimeConstructed; }

  void ForceConstruct() override;
  void Pick() override;
  void Release() override;

  // The engine's static Destroy(object, delay) stays callable beside the Destroy hook.
  using Engine::Object::Destroy;

  void Awake() final;
  void OnDestroy() final;

 protected:
  LifetimeBehaviour() = default;

  virtual void Construct() {}
  virtual void Initialize() {}
  virtual void Dispose() {}
  virtual void Destroy() {}

  void OnComponentEnabled() override;

  bool isLifetimeConstructed = false;
  bool isLifetimeInitialized = false;

 private:
  void ConstructLifetime();
  void InitializeLifetime();
  void DisposeLifetime();
  bool firstEnableSeen_ = false;
  // What the registry was told, so that a copy freed without disposal can still be unlisted.
  const std::type_info* reportedType_ = nullptr;
  void* reportedObject_ = nullptr;
};

}  // namespace Vellumtide::LifetimeManagement
