/*
 * Trigger callbacks add and remove candidates, PassiveAct picks one of them by distance and then
 * tests it with a ray, and Interact uses whatever target the last pass left. The input
 * subscription and the button's activator are held only while the ability is active. The HUD may
 * turn up before or after activation, so OnActivated and OnInitialized can both connect the
 * button. A highlight borrows the target's renderer: the shared highlight material goes in, and
 * the original is kept until RestoreHighlight puts it back.
 */
#include "src/characters/InteractAbility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/characters/InputAbility.h"
#include "src/characters/InputPlayer.h"
#include "src/characters/InteractableObject.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/units/ActiveComponentExtensions.h"
#include "src/hud/InputButtonAbility.h"
#include "src/hud/UICharacter.h"

namespace GameWorld::Characters {

using Gameplay::UI::InputButtonAbility;
using Gameplay::UI::UICharacter;
using Interactable::CrewmateInteractAbility;
using Interactable::ImposterInteractAbility;
using Interactable::InteractableObject;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(InteractAbility, CharacterAbility, IPassiveAbility, ILifetimePerceiver<UICharacter>);

namespace {

InteractableObject* InteractableOf(Engine::Collider* collider) {
  if (collider == nullptr) return nullptr;
  // The object itself, or the station its collider is part of.
  return collider->GetComponentInParent<InteractableObject>(true);
}

}  // namespace

InteractAbility::~InteractAbility() = default;

// A null character counts as not an impostor, so Consider applies the crewmate rule when there is
// no unit.
bool InteractAbility::IsImposter(Character* character) {
  if (character == nullptr) return false;
  for (std::size_t i = 0; i < character->AbilitiesCount(); ++i) {
    const auto* ability = character->AbilityAt(i);
    if (ability != nullptr && Gameplay::Player::InputPlayer::IsImposterAbility(*ability)) return true;
  }
  return false;
}

// Entries whose object reference has become empty are skipped here, because the list itself is
// pruned only in PassiveAct.
std::vector<InteractableObject*> InteractAbility::Candidates() const {
  std::vector<InteractableObject*> out;
  for (const Candidate& c : interactableObjects)
    if (c.object) out.push_back(c.object.get());
  return out;
}

void InteractAbility::OnActivated() {
  CharacterAbility::OnActivated();
  // The flag stops a second activation from adding the handler twice. Without an input relay it
  // stays false, and the next activation tries again.
  if (auto* input = GetAbility<InputAbility>(); input != nullptr && !subscribed) {
    input->OnUsed.Add(this, &InteractAbility::Interact);
    subscribed = true;
  }
  if (InputButtonAbility* button = inputButton.get()) {
    Vellumtide::UnitFramework::AddActivator(button, this);
    button->interactable = true;
  }
}

void InteractAbility::OnDeactivated() {
  CharacterAbility::OnDeactivated();
  if (subscribed) {
    if (auto* input = GetAbility<InputAbility>()) input->OnUsed.Remove(this, &InteractAbility::Interact);
    // Cleared even when the relay is already gone, otherwise the next activation would not
    // subscribe.
    subscribed = false;
  }
  if (InputButtonAbility* button = inputButton.get()) {
    Vellumtide::UnitFramework::RemoveActivator(button, this);
    button->interactable = false;
  }
}

void InteractAbility::Dispose() {
  // The target can outlive this character, so its own material is put back before the base class
  // disposes the ability.
  RestoreHighlight();
  CharacterAbility::Dispose();
}

void InteractAbility::OnInitialized(UICharacter* ui) {
  // The first matching button is kept: while the reference is set, a HUD that arrives later is
  // ignored.
  if (inputButton || ui == nullptr || !ui->isSingleton) return;
  InputButtonAbility* button = InputButtonAbility::Find(ui, inputName);
  if (button == nullptr) return;
  inputButton.reset(button);
  // If the ability is not active yet, only the reference is stored and OnActivated does the
  // connecting.
  if (IsActive()) {
    Vellumtide::UnitFramework::AddActivator(button, this);
    button->interactable = true;
  }
}

void InteractAbility::OnDisposed(UICharacter* ui) {
  InputButtonAbility* button = inputButton.get();
  // Only the HUD that owns the held button releases it; the disposal of another one changes
  // nothing here.
  if (button == nullptr || button->Unit() != ui) return;
  Vellumtide::UnitFramework::RemoveActivator(button, this);
  button->interactable = false;
  inputButton.reset(nullptr);
}

void InteractAbility::SetButtonInteractable(bool value) {
  // An inactive ability can turn the button off but never on.
  if (InputButtonAbility* button = inputButton.get()) button->interactable = value && IsActive();
}

void InteractAbility::Interact() {
  // The target is read once, so Use and Interacted get the same object even if a handler changes
  // the target in between.
  InteractableObject* target = targetObject_.get();
  if (target == nullptr) return;
  target->Use(Unit());
  Interacted.Invoke(this, target);
}

void InteractAbility::OnTriggerEnter(Engine::Collider* other) {
  Consider(other);
}
void InteractAbility::OnTriggerExit(Engine::Collider* other) {
  Forget(other);
}

void InteractAbility::Consider(Engine::Collider* other) {
  InteractableObject* object = InteractableOf(other);
  if (object == nullptr || !object->canInteract || !object->isActiveAndEnabled()) return;
  // An object gets one entry, with the collider that came first. A second collider of the same
  // station adds nothing.
  for (const Candidate& c : interactableObjects)
    if (c.object.get() == object) return;
  const bool impostorOnly = object->GetAbility<ImposterInteractAbility>() != nullptr;
  // The role is read now, when the object comes into reach, not when it is used.
  if (IsImposter(Unit())) {
    if (!impostorOnly) return;
  } else if (impostorOnly && object->GetAbility<CrewmateInteractAbility>() == nullptr) {
    return;
  }
  // An object turned away here is not queued. It gets another chance only when its collider is
  // passed to Consider again.
  if (interactableObjects.size() >= kMaxCandidates) {
    Engine::Debug::LogWarning("Too many usable objects in reach; ignoring one", object);
    return;
  }
  interactableObjects.push_back(
      Candidate{Engine::Ref<InteractableObject>(object), Engine::Ref<Engine::Collider>(other)});
}

// Role and canInteract are not checked, so an object that became unusable inside the reach can
// still leave the list. The current target is left to PassiveAct.
void InteractAbility::Forget(Engine::Collider* other) {
  InteractableObject* object = InteractableOf(other);
  if (object == nullptr) return;
  for (std::size_t i = 0; i < interactableObjects.size(); ++i) {
    if (interactableObjects[i].object.get() != object) continue;
    interactableObjects.erase(interactableObjects.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void InteractAbility::PassiveAct() {
  Character* body = Unit();
  if (interactableObjects.empty() || body == nullptr) {
    ClearTarget();
    return;
  }
  Engine::Transform* at = body->transform();
  // Distances are measured from a point 0.1 ahead of the character, which favours what it faces:
  // objects 1.0 in front and 1.0 behind measure 0.9 and 1.1, so the front one wins.
  const Engine::Vector3 front = at->position() + at->forward() * 0.1f;
  std::size_t best = interactableObjects.size();
  float bestDistance = 0.0f;
  for (std::size_t i = 0; i < interactableObjects.size();) {
    InteractableObject* object = interactableObjects[i].object.get();
    if (object == nullptr || object->IsDestroyRequested() || !interactableObjects[i].collider) {
      interactableObjects.erase(interactableObjects.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (!object->canInteract) {
      // Dropped now; the choice is made again next frame without it.
      interactableObjects.erase(interactableObjects.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
    const float distance = Engine::Vec::Magnitude(object->transform()->position() - front);
    if (best == interactableObjects.size() || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
    ++i;
  }
  if (best == interactableObjects.size()) {
    ClearTarget();
    return;
  }
  const Candidate& chosen = interactableObjects[best];
  Engine::Vector3 origin = at->position();
  // Moves the start of the ray from the transform's position to the controller's centre. Without a
  // controller the ray starts at the position itself.
  if (body->controller != nullptr) origin += body->controller->center();
  // Aims at the middle of the collider's bounds, not at the object's pivot, which may lie outside
  // the shape the ray has to hit.
  const Engine::Vector3 toward = chosen.collider->bounds().center - origin;
  Engine::RaycastHit hit;
  if (!Engine::Physics::Raycast(origin, toward, hit, Engine::Physics::kInfinity, mask,
                                Engine::QueryTriggerInteraction::Collide)) {
    return;  // nothing seen at all: keep what was chosen
  }
  // Objects are compared, not colliders, so a hit on any part of the chosen station counts. A wall
  // gives null, which never matches. Only the nearest candidate is tested: if it is hidden, there
  // is no target this frame, even when a farther one is in view.
  if (InteractableOf(hit.collider) != chosen.object.get()) {
    ClearTarget();
    return;
  }
  // Done only when the target changes, so the materials are not swapped every frame.
  if (targetObject_.get() != chosen.object.get()) Highlight(chosen.object.get());
  haveTarget = true;
  // Set again on each successful pass, so a button that was connected after the target was chosen
  // is also switched on.
  SetButtonInteractable(true);
}

void InteractAbility::Highlight(InteractableObject* chosen) {
  // There is room for one borrowed renderer and one saved material, so the old target must be
  // restored before these are overwritten.
  RestoreHighlight();
  targetObject_.reset(chosen);
  auto* renderer = chosen->gameObject()->GetComponentInChildren<Engine::Renderer>(true);
  targetRenderer.reset(renderer);
  // The target is already set at this point, so an object without a renderer can still be used,
  // just without a highlight.
  if (renderer == nullptr || targetMaterial == nullptr) return;
  previousMaterial = renderer->sharedMaterialPtr();
  if (previousMaterial != nullptr) {
    // One highlight material serves every target, so its texture is replaced each time. Setting
    // null keeps the last target's texture from showing on an object that has none.
    if (const auto* texture = previousMaterial->Find(Engine::Material::kMainTexId()))
      targetMaterial->set_mainTexture(texture->texture);
    else
      targetMaterial->set_mainTexture(nullptr);
    // A tint of the object's own colour, so the highlight still reads as the same object.
    const Engine::Color own = previousMaterial->color();
    // The mix is 35% own colour and 65% tint: an own red of 0.2 with a tint red of 1.0 gives 0.07
    // + 0.65 = 0.72. Alpha stays the object's own.
    targetMaterial->set_color(Engine::Color(own.r * 0.35f + highlightTint.r * 0.65f,
                                            own.g * 0.35f + highlightTint.g * 0.65f,
                                            own.b * 0.35f + highlightTint.b * 0.65f, own.a));
  }
  renderer->set_sharedMaterial(targetMaterial);
}

void InteractAbility::RestoreHighlight() {
  if (Engine::Renderer* renderer = targetRenderer.get(); renderer != nullptr && previousMaterial != nullptr)
    renderer->set_sharedMaterial(previousMaterial);
  // With both references emptied, a second call does nothing, so callers need not check whether a
  // highlight is showing.
  targetRenderer.reset(nullptr);
  previousMaterial.reset();
}

void InteractAbility::ClearTarget() {
  RestoreHighlight();
  targetObject_.reset(nullptr);
  SetButtonInteractable(false);
  haveTarget = false;
}

}  // namespace GameWorld::Characters
