/*
 * Takes the character from the static slot and registers itself on its abilities in a single pass,
 * so an ability added afterwards is not held off by it.
 */
#include "src/characters/RemoteCharacterController.h"

#include "engine/core/Log.h"
#include "src/characters/CharacterAbility.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Characters {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(RemoteCharacterController, LifetimeBehaviour);

Character* RemoteCharacterController::ConstructorCharacter = nullptr;

RemoteCharacterController::~RemoteCharacterController() = default;

void RemoteCharacterController::Construct() {
  LifetimeBehaviour::Construct();
  body = ConstructorCharacter;
  // Cleared before the null check, so a later controller cannot pick up this character by mistake.
  ConstructorCharacter = nullptr;
  if (body == nullptr) {
    Engine::Debug::LogError("Remote character controller created without a character", this);
    return;
  }
  for (std::size_t i = 0; i < body->AbilitiesCount(); ++i) {
    Vellumtide::UnitFramework::IAbility<Character>* ability = body->AbilityAt(i);
    // The cast tests the ability's actual type: implementing IRemoteAbility is what keeps it
    // running.
    if (ability == nullptr || dynamic_cast<IRemoteAbility*>(ability) != nullptr) continue;
    ability->AddDeactivator(this);
  }
}

}  // namespace GameWorld::Characters
