#include "src/characters/GhostAbility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "src/characters/InteractableObject.h"
#include "src/characters/MoveAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/vision/FieldOfView3D.h"
#include "src/vision/LightAbility.h"

namespace GameWorld::Characters {

using Vellumtide::LifetimeManagement::Lifetime;

VELLUMTIDE_LIFETIME_TYPE(GhostAbility, CharacterAbility);

GhostAbility::~GhostAbility() = default;

void GhostAbility::SetUpGhostLayer(int layer) {
  for (int other = 0; other < 32; ++other) Engine::Physics::IgnoreLayerCollision(layer, other, true);
}

void GhostAbility::OnActivated() {
  CharacterAbility::OnActivated();
  Character* body = Unit();
  if (applied || body == nullptr) return;
  applied = true;
  SetUpGhostLayer(ghostLayer);
  // The drawn model keeps its own layers (the cameras pick ghosts by them); the collider moves.
  body->gameObject()->set_layer(ghostLayer);
  if (auto* move = body->GetAbility<MoveAbility>()) move->keepOnFloor = false;
  auto* light = body->GetAbility<Vision::LightAbility>();
  // Only the local player's own death changes what this client may use and see.
  if (light == nullptr && !body->IsMine()) return;
  // A dead player cannot call meetings: the emergency button no longer takes this player.
  for (Interactable::InteractableObject* station : Lifetime::GetList<Interactable::InteractableObject>().ToList())
    if (station != nullptr && station->GetAbility<Interactable::EmergencyInteractAbility>() != nullptr)
      station->canInteract = false;
  if (light == nullptr) return;
  light->SetRadius(ghostRadius);
  if (Vision::FieldOfView3D* view = light->stencilLight.get()) {
    Engine::Transform* t = view->transform();
    t->set_localPosition(t->localPosition() + Engine::Vector3(0.0f, 3.0f, 0.0f));
    view->ON = false;
    light->AddDeactivator(gameObject());
    // The light hid both; the view keeps finding targets, the darkness stays hidden.
    view->gameObject()->SetActive(true);
  } else {
    light->AddDeactivator(gameObject());
  }
}

}  // namespace GameWorld::Characters
