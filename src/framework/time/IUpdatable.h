#pragma once
// What the time manager dispatches to. Identity in every list is the engine's instance id.
namespace Vellumtide::TimeManagement {

class IEngineComponent {
 public:
  virtual ~IEngineComponent() = default;
  // The engine object's instance id. The default finds the engine object this interface is part
  // of, so components need not write it; a class that also calls GetInstanceID on itself can add
  // `using Engine::Object::GetInstanceID;` to pick the engine's one. Non-engine implementors
  // (Timer) override it.
  virtual int GetInstanceID() const;
};

class IUpdatable : public virtual IEngineComponent {
 public:
  virtual void OnUpdate() = 0;
};

class ILateUpdatable : public virtual IEngineComponent {
 public:
  virtual void OnLateUpdate() = 0;
};

class IFixedUpdatable : public virtual IEngineComponent {
 public:
  virtual void OnFixedUpdate() = 0;
};

class ITimeScaleModifier {
 public:
  virtual ~ITimeScaleModifier() = default;
  virtual float TimeScale() const = 0;
};

}  // namespace Vellumtide::TimeManagement
