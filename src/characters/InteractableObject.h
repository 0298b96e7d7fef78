#pragma once
// Every usable world object (task stations, vents, the emergency button, sabotage and door
// stations, the admin table) is an InteractableObject; its abilities say who may use it and
// what using it does.
#include "engine/core/Event.h"
#include "src/common/IEngineObject.h"
#include "src/framework/units/Ability.h"
#include "src/framework/units/Unit.h"

namespace GameWorld::Characters {
class Character;
}

namespace GameWorld::Interactable {

class InteractableObject : public Vellumtide::UnitFramework::Unit<InteractableObject>,
                           public Vellumtide::LifetimeManagement::IEngineObject {
 public:
  ~InteractableObject() override;
  using Engine::Object::GetInstanceID;

  // False: nobody may use the object now (the stations switch it).
  bool canInteract = true;
  // Raised with the user; station abilities subscribe.
  Engine::Event<Characters::Character*> OnUsed;

  // Raises OnUsed; does not look at canInteract (callers do).
  void Use(Characters::Character* user);
  // For animation events.
  void DisableInteract() { canInteract = false; }
};

using InteractableAbility = Vellumtide::UnitFramework::Ability<InteractableObject>;

// Role markers, without members. Impostors use only objects with the impostor marker; everyone
// else uses objects without it, or with both markers (the emergency button serves everyone).
class CrewmateInteractAbility : public InteractableAbility {
 public:
  ~CrewmateInteractAbility() override;
};

class ImposterInteractAbility : public InteractableAbility {
 public:
  ~ImposterInteractAbility() override;
};

// Marks the emergency button, the one station a dead player may no longer use (the dead call no
// meetings) and the one a bot's "emergency" walks to.
class EmergencyInteractAbility : public InteractableAbility {
 public:
  ~EmergencyInteractAbility() override;
};

}  // namespace GameWorld::Interactable
