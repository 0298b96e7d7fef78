/*
 * Builds the trigger sphere that carries the interaction ability, and the object that holds the
 * sounds of using things. The sphere is offered as a template, which AddInteractAbility hands to a
 * character to add as one of its abilities. The sounds object stands apart and is made anew by
 * each call.
 */
#include "content/characters/InteractTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "src/characters/Character.h"
#include "src/characters/InteractAbility.h"
#include "src/characters/InteractSoundsManager.h"
#include "tools/synth/SynthClips.h"

namespace GameWorld::Characters {
namespace {

InteractAbility* BuildInteract(Engine::GameObject& root) {
  Engine::LayerMask::SetLayerName(kInteractableLayer, kInteractableLayerName);
  // Never in anyone's line of sight: the kill and vision rays pass through the reach.
  root.set_layer(2);
  auto* reach = root.AddComponent<Engine::SphereCollider>();
  reach->set_isTrigger(true);
  reach->set_radius(kInteractReach);
  reach->set_center(Engine::Vector3(0.0f, 0.6f, 0.0f));  // the capsule centre
  auto* interact = root.AddComponent<InteractAbility>();
  interact->inputName = "Use";
  // Bits 0 and 10, so 1 + 1024 = 1025. The reach's own layer 2 is not among them, and the sight
  // ray passes through it.
  interact->mask = kInteractSightMask;
  interact->targetMaterial = Engine::Material::Create("Lit/Flat");
  interact->targetMaterial->set_color(interact->highlightTint);
  return interact;
}

}  // namespace

const Engine::Template<InteractAbility>& InteractAbilityTemplate() {
  static const Engine::Template<InteractAbility> t("InteractAbility", &BuildInteract);
  return t;
}

void AddInteractAbility(Character& character) {
  character.AddAbility(InteractAbilityTemplate());
}

InteractSoundsManager* CreateInteractSounds() {
  // Woken only after both lists are filled. A clip that comes back null is skipped, so either list
  // may stay empty.
  Engine::GameObject* object = Engine::GameObject::CreateInactive("InteractSounds");
  auto* sounds = object->AddComponent<InteractSoundsManager>();
  if (auto clip = Synth::Clip("click")) sounds->defaultSound.push_back(clip);
  // A metal hatch: the heaviest footfall on the plates.
  if (auto clip = Synth::Clip("step2")) sounds->ventSound.push_back(clip);
  object->SetActive(true);
  return sounds;
}

}  // namespace GameWorld::Characters
