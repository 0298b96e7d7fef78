/*
 * Switches the field of view and its shadow object on and off together with the ability, and hands
 * the stored radius on while the ability is active.
 */
#include "src/vision/LightAbility.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/vision/FieldOfView3D.h"

namespace GameWorld::Vision {

LightAbility::~LightAbility() = default;
VELLUMTIDE_LIFETIME_TYPE(LightAbility, GameWorld::Characters::CharacterAbility);

void LightAbility::SetRadius(float value) {
  _radius = value;
  if (!IsActive() || stencilLight == nullptr) return;
  // Both change together: viewRadius bounds the rays and the target search, while FadeOffRadius is
  // the radius sent to the material.
  stencilLight->viewRadius = value;
  stencilLight->FadeOffRadius = value;
}

void LightAbility::OnActivated() {
  GameWorld::Characters::CharacterAbility::OnActivated();
  if (stencilLight != nullptr) {
    // A private copy: the per-frame fade values of this light must not reach other users of it.
    if (auto* renderer = stencilLight->GetComponent<Engine::MeshRenderer>()) renderer->material();
    stencilLight->gameObject()->SetActive(true);
  }
  // Checked apart from the light, so either reference may be left unset and the other is still
  // switched.
  if (stencilShadow != nullptr) stencilShadow->SetActive(true);
}

void LightAbility::OnDeactivated() {
  GameWorld::Characters::CharacterAbility::OnDeactivated();
  if (stencilLight != nullptr) stencilLight->gameObject()->SetActive(false);
  if (stencilShadow != nullptr) stencilShadow->SetActive(false);
}

}  // namespace GameWorld::Vision
