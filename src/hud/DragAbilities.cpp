/*
 * Turns drag events into transforms for two kinds of UI element. The first is put under the
 * pointer on each drag event, either directly in screen coordinates or projected through a camera.
 * The second notes its local position on activation, then is placed and turned by the pointer's
 * direction from a pivot. Both raise DragEnded at the end of a drag, and both keep interactable in
 * the raycast flag of their own Graphic rather than in a field.
 */
#include "src/hud/DragAbilities.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/math/Mathf.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace Gameplay::UI {

using Engine::Vector2;
using Engine::Vector3;

VELLUMTIDE_LIFETIME_TYPE(DragAbility, UIAbility);
VELLUMTIDE_LIFETIME_TYPE(RotateAroundAbility, UIAbility);

namespace {
// An element without a Graphic reads as not interactable, and setting the flag on it does nothing.
bool GraphicTakesHits(const Engine::Component* self) {
  const auto* graphic = self->GetComponent<Engine::Graphic>();
  return graphic != nullptr && graphic->raycastTarget;
}
void SetGraphicTakesHits(const Engine::Component* self, bool value) {
  if (auto* graphic = self->GetComponent<Engine::Graphic>()) graphic->raycastTarget = value;
}
}  // namespace

DragAbility::~DragAbility() = default;

bool DragAbility::interactable() const {
  return GraphicTakesHits(this);
}
void DragAbility::set_interactable(bool value) {
  SetGraphicTakesHits(this, value);
}

void DragAbility::MoveTo(const Vector2& screenPoint) {
  // With no camera the screen point is used as the world position unchanged; z is kept so the
  // depth stays the same.
  if (camera == nullptr) {
    const Vector3 at = transform()->position();
    transform()->set_position(Vector3(screenPoint.x, screenPoint.y, at.z));
    return;
  }
  // A Canvas found by the parent search takes precedence over the direct parent. With neither
  // there is no plane to drag in, and the element stays put.
  Engine::Transform* plane = transform()->parent();
  if (auto* canvas = GetComponentInParent<Engine::Canvas>()) plane = canvas->transform();
  if (plane == nullptr) return;
  const Engine::Plane surface(plane->forward(), plane->position());
  const Engine::Ray ray = camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
  float enter = 0.0f;
  // A ray that misses the plane leaves the element at its last position.
  if (surface.Raycast(ray, enter)) transform()->set_position(ray.GetPoint(enter));
}

void DragAbility::OnBeginDrag(Engine::PointerEventData& eventData) {
  MoveTo(eventData.position);
}
void DragAbility::OnDrag(Engine::PointerEventData& eventData) {
  MoveTo(eventData.position);
}
void DragAbility::OnEndDrag(Engine::PointerEventData& eventData) {
  // The final move comes before the event, so listeners read the position where the finger let go.
  MoveTo(eventData.position);
  DragEnded.Invoke();
}

RotateAroundAbility::~RotateAroundAbility() = default;

bool RotateAroundAbility::interactable() const {
  return GraphicTakesHits(this);
}
void RotateAroundAbility::set_interactable(bool value) {
  SetGraphicTakesHits(this, value);
}

// OnDrag builds on the local position taken here, so activation has to come before the first drag.
void RotateAroundAbility::OnActivated() {
  UIAbility::OnActivated();
  originPos = transform()->localPosition();
  originAngles = transform()->rotation();
}

void RotateAroundAbility::OnBeginDrag(Engine::PointerEventData& /*eventData*/) {}

void RotateAroundAbility::OnDrag(Engine::PointerEventData& eventData) {
  if (pivot == nullptr) return;
  const Vector3 centre = pivot->position();
  const Vector2 v = eventData.position - Vector2(centre.x, centre.y);
  if (Engine::Vec::SqrMagnitude(v) <= 0.0f) return;  // on the pivot itself there is no direction
  delta = Engine::Vec::Normalize(v);
  const float reach = originPos.x + originPos.y + originPos.z;
  transform()->set_localPosition(Vector3(delta.x * reach, delta.y * reach, 0.0f));
  // atan2 measures from the x axis, so 90 is subtracted to make straight up the unrotated pose: a
  // pointer directly above the pivot gives 90 - 90 = 0, one directly to its right gives 0 - 90 =
  // -90.
  const float degrees = std::atan2(v.y, v.x) * Engine::Mathf::kRad2Deg - 90.0f;
  transform()->set_rotation(Engine::Quat::AngleAxis(degrees, Engine::kVectorForward));
}

void RotateAroundAbility::OnEndDrag(Engine::PointerEventData& /*eventData*/) {
  DragEnded.Invoke();
}

}  // namespace Gameplay::UI
