/*
 * Turns touches on a stick into two virtual axis values. Pointer events move the knob and store
 * its deflection in direction, and PassiveAct copies that to the axes, so a finger held still
 * keeps steering. Letting go or deactivating centres the knob and clears direction. The area
 * variant moves the stick to the touch and then forwards its pointer events to it, so both routes
 * share the same knob code.
 */
#include "src/hud/JoystickAbility.h"

#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/hud/VirtualInput.h"

namespace Gameplay::UI {

using Engine::Vector2;
using Engine::Vector3;
using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(JoystickAbility, UIAbility, IPassiveAbility);
VELLUMTIDE_LIFETIME_TYPE(AreaJoysticAbility, UIAbility);

namespace {
float MeanSide(const Engine::RectTransform* rect) {
  if (rect == nullptr) return 0.0f;
  const Vector2 size = rect->rect().size();
  return (size.x + size.y) * 0.5f;
}
}  // namespace

JoystickAbility::~JoystickAbility() = default;

// Computes the travel limit in local units and in screen pixels. A 300 x 300 stick with an 80 x 80
// knob gives 300 - 1.5 * 80 = 180 local units; at a root canvas scale of 2 that is 360 pixels. A
// missing rectangle counts as size 0, and without a canvas the scale stays 1.
void JoystickAbility::MeasureRadius() {
  const float local = MeanSide(Engine::RectTransform::Of(gameObject())) - 1.5f * MeanSide(joy.get());
  float scale = 1.0f;
  if (auto* canvas = GetComponentInParent<Engine::Canvas>()) {
    if (Engine::Canvas* root = canvas->rootCanvas()) scale = root->scaleFactor();
  }
  hiddenRadius = local;
  radius = local * scale;
}

void JoystickAbility::OnActivated() {
  UIAbility::OnActivated();
  MeasureRadius();
}

void JoystickAbility::OnDeactivated() {
  UIAbility::OnDeactivated();
  ResetKnob();
  // A stick switched off mid-drag must not keep the player walking.
  UniversalInputManager::SetAxisZero(horizontal);
  UniversalInputManager::SetAxisZero(vertical);
}

void JoystickAbility::MoveKnobTo(const Vector2& screenPoint) {
  if (joy == nullptr) return;
  // The canvas may have been rescaled (a rotated screen) since activation.
  MeasureRadius();
  const Vector3 centre3 = transform()->position();
  const Vector2 centre(centre3.x, centre3.y);
  // The clamp works in screen pixels, so it uses radius and not hiddenRadius; past the edge the
  // knob keeps the finger's direction but stops at the circle.
  const Vector2 offset = Engine::Vec::ClampMagnitude(screenPoint - centre, radius);
  joy->transform()->set_position(Vector3(centre.x + offset.x, centre.y + offset.y, centre3.z));
  // The local position is read back after the move, which takes the canvas scale out again. With a
  // hiddenRadius of 180, a local x of 90 gives a deflection of 0.5. A radius of zero or less
  // yields no deflection instead of a bad division.
  const Vector3 local = joy->transform()->localPosition();
  direction = hiddenRadius > 0.0f ? Vector2(local.x, local.y) / hiddenRadius : Vector2(0.0f);
}

void JoystickAbility::ResetKnob() {
  if (joy != nullptr) joy->set_anchoredPosition(Vector2(0.0f));
  direction = Vector2(0.0f);
}

void JoystickAbility::OnPointerDown(Engine::PointerEventData& eventData) {
  MoveKnobTo(eventData.position);
}
void JoystickAbility::OnInitializePotentialDrag(Engine::PointerEventData& eventData) {
  eventData.useDragThreshold = false;  // the knob follows from the first pixel
}
void JoystickAbility::OnDrag(Engine::PointerEventData& eventData) {
  MoveKnobTo(eventData.position);
}
void JoystickAbility::OnEndDrag(Engine::PointerEventData& /*eventData*/) {
  ResetKnob();
}
// OnEndDrag resets as well; doing it here too covers a tap that never became a drag, and a second
// reset changes nothing.
void JoystickAbility::OnPointerUp(Engine::PointerEventData& /*eventData*/) {
  ResetKnob();
}

void JoystickAbility::PassiveAct() {
  UniversalInputManager::SetAxis(horizontal, direction.x);
  UniversalInputManager::SetAxis(vertical, direction.y);
}

AreaJoysticAbility::~AreaJoysticAbility() = default;

// Until this lookup finds a stick, target is null and touches on the area have no effect.
void AreaJoysticAbility::OnActivated() {
  UIAbility::OnActivated();
  target = GetAbility<JoystickAbility>();
}

void AreaJoysticAbility::OnPointerDown(Engine::PointerEventData& eventData) {
  if (target == nullptr) return;
  // The stick must move before it receives the event: its centre is then under the finger, so the
  // touch starts at zero deflection and later drags are measured from there.
  const Vector3 at = target->transform()->position();
  target->transform()->set_position(Vector3(eventData.position.x, eventData.position.y, at.z));
  target->OnPointerDown(eventData);
}

// The area receives this event itself, so it has to switch the threshold off here; the stick's own
// handler is not called.
void AreaJoysticAbility::OnInitializePotentialDrag(Engine::PointerEventData& eventData) {
  eventData.useDragThreshold = false;
}

void AreaJoysticAbility::OnDrag(Engine::PointerEventData& eventData) {
  if (target != nullptr) target->OnDrag(eventData);
}

void AreaJoysticAbility::OnEndDrag(Engine::PointerEventData& eventData) {
  if (target != nullptr) target->OnEndDrag(eventData);
}

void AreaJoysticAbility::OnPointerUp(Engine::PointerEventData& eventData) {
  if (target != nullptr) target->OnPointerUp(eventData);
}

}  // namespace Gameplay::UI
