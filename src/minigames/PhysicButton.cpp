/*
 * Turns pointer events into clicks and swaps the renderer's material to match. A press sets
 * isHolding, leaving clears it, and a release invokes onClick only while it is set. Material
 * changes go through Show, which looks up a missing renderer and ignores a null material.
 */
#include "src/minigames/PhysicButton.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Physic::UI {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(PhysicButton, LifetimeBehaviour);

PhysicButton::~PhysicButton() = default;

void PhysicButton::Construct() {
  LifetimeBehaviour::Construct();
  if (targetGrapthic == nullptr) targetGrapthic = GetComponent<Engine::Renderer>();
}

void PhysicButton::Show(const std::shared_ptr<Engine::Material>& material) {
  // A minigame may set the button up before the button itself woke.
  if (targetGrapthic == nullptr) targetGrapthic = GetComponent<Engine::Renderer>();
  if (targetGrapthic != nullptr && material) targetGrapthic->set_sharedMaterial(material);
}

void PhysicButton::set_interactable(bool value) {
  // Setting the same value again leaves the current material alone, so a colour chosen by the
  // minigame survives.
  if (value == _interactable) return;
  _interactable = value;
  Show(value ? normalMaterial : disableMaterial);
}

void PhysicButton::OnPointerDown(Engine::PointerEventData& /*eventData*/) {
  if (!_interactable) return;
  isHolding = true;
  if (useMaterials && pressMaterial) Show(pressMaterial);
}

void PhysicButton::OnPointerUp(Engine::PointerEventData& /*eventData*/) {
  if (!_interactable) return;
  if (isHolding) {
    // Cleared before the listeners run, so they already see the press as finished.
    isHolding = false;
    // Listeners run before the normal material returns.
    onClick.Invoke();
  }
  if (useMaterials) Show(normalMaterial);
}

void PhysicButton::OnPointerEnter(Engine::PointerEventData& /*eventData*/) {
  if (_interactable && useMaterials && hoverMaterial) Show(hoverMaterial);
}

void PhysicButton::OnPointerExit(Engine::PointerEventData& /*eventData*/) {
  if (useMaterials) Show(_interactable ? normalMaterial : disableMaterial);
  // Cleared for a disabled button too. Coming back with the pointer still down does not restore
  // the hold; a click needs a new press.
  isHolding = false;
}

}  // namespace GameWorld::Physic::UI
