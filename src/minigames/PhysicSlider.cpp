/*
 * Drags a handle along the line between two points and turns its place into a value. On each
 * update a press is tested with a ray against the handle, a running drag projects the pointer on
 * to the track as seen on screen, and SetValue stores the result. PlaceHandle then moves the
 * handle to match the value.
 */
#include "src/minigames/PhysicSlider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"

using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(PhysicSlider, LifetimeBehaviour);

PhysicSlider::~PhysicSlider() = default;

void PhysicSlider::SetValue(float value) {
  // Needs minValue no greater than maxValue, as std::clamp requires. The handle itself moves at
  // the next PlaceHandle.
  _value = std::clamp(value, minValue, maxValue);
}

void PhysicSlider::Initialize() {
  LifetimeBehaviour::Initialize();
  Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates(this);
  if (startPoint != nullptr && endPoint != nullptr) {
    startPoint->LookAt(endPoint->position());
    endPoint->LookAt(startPoint->position());
  }
  // Turns the layer number into a one-bit mask, so layer 3 gives 8 and the press ray tests that
  // layer alone.
  if (handle != nullptr) targetLayer = 1 << handle->gameObject()->layer();
  PlaceHandle();
}

void PhysicSlider::Dispose() {
  LifetimeBehaviour::Dispose();
  Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates(this);
}

void PhysicSlider::PlaceHandle() {
  if (handle == nullptr || startPoint == nullptr || endPoint == nullptr) return;
  // The track always spans 0 to 1, whatever the limits: 0.5 is the middle, and a value beyond
  // either end rests on that end.
  const float t = std::clamp(_value, 0.0f, 1.0f);
  handle->transform()->set_position(Engine::Vec::Lerp(startPoint->position(), endPoint->position(), t));
}

void PhysicSlider::OnUpdate() {
  if (interactable) {
    Engine::Camera* camera = targetCamera != nullptr ? targetCamera.get() : Engine::Camera::main();
    bool pressMissed = false;
    if (Engine::Input::GetMouseButtonDown(0) && camera != nullptr && startPoint != nullptr && endPoint != nullptr) {
      // A slider wired after it woke has no layer yet: the handle's.
      if (targetLayer == 0 && handle != nullptr) targetLayer = 1 << handle->gameObject()->layer();
      // The ends are projected at the press and kept, so a camera that moves during the drag does
      // not shift the scale.
      screenStart = camera->WorldToScreenPoint(startPoint->position());
      screenEnd = camera->WorldToScreenPoint(endPoint->position());
      Engine::RaycastHit hit;
      if (!Engine::Physics::Raycast(camera->ScreenPointToRay(Engine::Input::mousePosition()), hit,
                                    Engine::Physics::kInfinity, targetLayer) ||
          hit.collider != handle.get() || handle == nullptr) {
        isDrag = false;
        pressMissed = true;
      } else {
        isDrag = true;
        startMousePos = camera->WorldToScreenPoint(hit.point);
        onPress.Invoke();
      }
    }
    if (!pressMissed && isDrag) {
      if (Engine::Input::GetMouseButton(0)) {
        const Engine::Vector3 m = Engine::Input::mousePosition();
        const Engine::Vector3 s(screenStart.x, screenStart.y, 0.0f);
        const Engine::Vector3 e(screenEnd.x, screenEnd.y, 0.0f);
        const Engine::Vector3 d = e - s;
        const float length2 = Engine::Vec::Dot(d, d);
        // Both ends can fall on the same screen point; the value then stays as it is instead of
        // dividing by zero.
        if (length2 > 0.0f) {
          // For a track from (100, 200) to (300, 200), a pointer at (150, 260) gives 50 * 200 /
          // 40000 = 0.25; the distance off the line has no effect. No grab offset is kept, so the
          // handle goes to the pointer's projection.
          const float t = Engine::Vec::Dot(m - s, d) / length2;
          mouse = s + d * t;
          SetValue(t);
        }
      } else {
        // Released (this frame, or unseen while the window lost the pointer): the drag ends.
        isDrag = false;
        onRelease.Invoke();
      }
    }
  }
  // Done even when not interactable, so a value set from code or a moved end point still shows.
  PlaceHandle();
}
