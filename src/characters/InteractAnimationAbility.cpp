/*
 * Animate is subscribed to the object's OnUsed while the ability is active, and the subscribed
 * flag keeps a repeated activation from adding it twice.
 */
#include "src/characters/InteractAnimationAbility.h"

#include "engine/anim/Animation.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Interactable {

VELLUMTIDE_LIFETIME_TYPE(InteractAnimationAbility, InteractableAbility);

InteractAnimationAbility::~InteractAnimationAbility() = default;

void InteractAnimationAbility::OnActivated() {
  InteractableAbility::OnActivated();
  if (Unit() != nullptr && !subscribed) {
    Unit()->OnUsed.Add(this, &InteractAnimationAbility::Animate);
    subscribed = true;
  }
}

void InteractAnimationAbility::OnDeactivated() {
  InteractableAbility::OnDeactivated();
  if (Unit() != nullptr && subscribed) Unit()->OnUsed.Remove(this, &InteractAnimationAbility::Animate);
  // Reset even without a unit, so that a later activation can subscribe again.
  subscribed = false;
}

void InteractAnimationAbility::Animate(Characters::Character* /*user*/) {
  if (animation != nullptr) animation->Play();
}

}  // namespace GameWorld::Interactable
