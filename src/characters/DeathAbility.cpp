/*
 * Turns a living character into a dead one, once. Kill and Eject both go through Die, which clears
 * isAlive first, leaves a body only for a kill, switches the character to its ghost look, adds the
 * ghost ability and raises Killed last. Listeners of Killed therefore find the body, the ghost
 * view and the layer change already in place.
 */
#include "src/characters/DeathAbility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "src/characters/DeadBody.h"
#include "src/characters/NicknameAbility.h"
#include "src/characters/RenderAbility.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Characters {

VELLUMTIDE_LIFETIME_TYPE(DeathAbility, CharacterAbility);

namespace {

void SetLayerRecursively(Engine::GameObject* object, int layer) {
  object->set_layer(layer);
  Engine::Transform* t = object->transform();
  for (int i = 0; i < t->childCount(); ++i) SetLayerRecursively(t->GetChild(i)->gameObject(), layer);
}

}  // namespace

DeathAbility::~DeathAbility() = default;

// Calls Unit() without a null check, so Die comes here only after checking the character. A
// configured template wins; otherwise a plain body is built while inactive and switched on once
// its model hangs on it.
DeadBody* DeathAbility::MakeBody() {
  Character* character = Unit();
  Engine::Transform* at = character->transform();
  DeadBody* made = nullptr;
  if (deadBodyTemplate != nullptr) {
    made = deadBodyTemplate->Instantiate(at->position(), at->rotation());
  } else {
    Engine::GameObject* object = Engine::GameObject::CreateInactive("DeadBody");
    object->transform()->set_position(at->position());
    object->transform()->set_rotation(at->rotation());
    made = object->AddComponent<DeadBody>();
    // The victim's bean lying on its back, half sunk into the deck.
    Engine::GameObject* model = Engine::GameObject::Create("Model", object->transform());
    model->transform()->set_localPosition(Engine::Vector3(0.0f, 0.18f, 0.0f));
    model->transform()->set_localEulerAngles(Engine::Vector3(-90.0f, 0.0f, 0.0f));
    model->AddComponent<Engine::MeshFilter>()->set_sharedMesh(Engine::Models::BeanBody());
    model->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(Engine::Material::Create("Lit/Flat"));
    object->SetActive(true);
  }
  if (made == nullptr) return nullptr;
  made->victimActor = character->OwnerActorNumber();
  // The body keeps the victim's colour.
  auto* render = character->GetAbility<RenderAbility>();
  auto* renderer = made->gameObject()->GetComponentInChildren<Engine::Renderer>(true);
  // The body gets a material of its own made from the victim's, so setting the colour here leaves
  // the victim's material alone. A template without a renderer keeps whatever look it has.
  if (render != nullptr && renderer != nullptr && render->BodyMaterial() != nullptr) {
    auto material = Engine::Material::Create(*render->BodyMaterial());
    material->set_color(render->currentColor);
    renderer->set_sharedMaterial(material);
  }
  return made;
}

void DeathAbility::Kill() {
  Die(true);
}

void DeathAbility::Eject() {
  Die(false);
}

void DeathAbility::Die(bool leaveBody) {
  if (!isAlive) return;
  // Cleared before anything else, so a second call, even one made by a Killed listener, returns at
  // the check above.
  isAlive = false;
  Character* character = Unit();
  // Without a character there is nothing to turn into a ghost, but the death still counts and is
  // announced.
  if (character == nullptr) {
    Killed.Invoke(this);
    return;
  }
  if (leaveBody) {
    Engine::Debug::Log("Killed: " + NicknameAbility::OwnerNickname(*character));
    body.reset(MakeBody());
  }
  auto* render = character->GetAbility<RenderAbility>();
  if (render != nullptr) {
    if (character->IsMine() && render->ghostCamera != nullptr) render->ghostCamera->gameObject()->SetActive(true);
    render->SelectView(&render->ghost);
    // A layer applies to one object and is not inherited, so each ghost part is moved together
    // with its whole subtree.
    for (const Engine::Ref<Engine::GameObject>& part : render->ghost.objects)
      if (part != nullptr) SetLayerRecursively(part.get(), ghostViewLayer);
  }
  GhostAbility* ghost =
      ghostAbility != nullptr ? character->AddAbility(*ghostAbility) : character->AddAbility<GhostAbility>();
  if (ghost != nullptr) {
    ghost->ghostLayer = ghostLayer;
    ghost->transform()->SetParent(transform()->parent());
  }
  // Set here too, so the character changes layer even when no ghost ability could be added.
  character->gameObject()->set_layer(ghostLayer);
  Killed.Invoke(this);
}

}  // namespace GameWorld::Characters
