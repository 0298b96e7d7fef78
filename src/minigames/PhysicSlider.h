#pragma once
// A slider whose handle is a 3D object moved between two points. A press on the handle, seen
// through the slider's camera, starts a drag; the pointer is projected onto the line between the
// ends' screen positions and that parameter is the value. Other code may set the value at any
// time; the handle follows in the same frame.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/time/IUpdatable.h"

namespace Engine {
class Camera;
class Collider;
class Transform;
}  // namespace Engine

class PhysicSlider : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                     public Vellumtide::TimeManagement::IUpdatable {
 public:
  ~PhysicSlider() override;
  using Engine::Object::GetInstanceID;

  Engine::Ref<Engine::Camera> targetCamera;  // the scene's main camera when unset
  bool interactable = true;
  Engine::Ref<Engine::Collider> handle;  // the collider a drag starts on
  Engine::Ref<Engine::Transform> startPoint;
  Engine::Ref<Engine::Transform> endPoint;
  Engine::Vector3 screenStart{0.0f};
  Engine::Vector3 screenEnd{0.0f};
  Engine::Vector3 mouse{0.0f};  // the pointer projected onto the slider's line
  float minValue = 0.0f;
  float maxValue = 1.0f;
  int targetLayer = 0;  // the handle's layer alone (set at initialisation)
  bool isDrag = false;
  Engine::Vector3 startMousePos{0.0f};
  // A drag began on the handle / the drag ended.
  Engine::Event<> onPress;
  Engine::Event<> onRelease;

  float Value() const { return _value; }
  void SetValue(float value);

  void OnUpdate() override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void PlaceHandle();
  float _value = 0.0f;
};
