/*
 * Registers the usable object and its marker abilities as lifetime types, and turns a use into the
 * OnUsed event. The markers add no behaviour; other code only asks whether an object has them.
 */
#include "src/characters/InteractableObject.h"

#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Interactable {

VELLUMTIDE_LIFETIME_TYPE(InteractableObject, Vellumtide::UnitFramework::Unit<InteractableObject>);
VELLUMTIDE_LIFETIME_TYPE(CrewmateInteractAbility, InteractableAbility);
VELLUMTIDE_LIFETIME_TYPE(ImposterInteractAbility, InteractableAbility);
VELLUMTIDE_LIFETIME_TYPE(EmergencyInteractAbility, InteractableAbility);

InteractableObject::~InteractableObject() = default;
CrewmateInteractAbility::~CrewmateInteractAbility() = default;
ImposterInteractAbility::~ImposterInteractAbility() = default;
EmergencyInteractAbility::~EmergencyInteractAbility() = default;

// The user is passed on unchecked, so a null user reaches the subscribers as null.
void InteractableObject::Use(Characters::Character* user) {
  OnUsed.Invoke(user);
}

}  // namespace GameWorld::Interactable
