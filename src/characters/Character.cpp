#include "src/characters/Character.h"

#include "engine/core/Application.h"
#include "engine/physics/CharacterController.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkingRoom.h"

namespace GameWorld::Characters {

using Vellumtide::UnitFramework::Unit;
VELLUMTIDE_LIFETIME_TYPE(Character, Unit<Character>);

Character::~Character() = default;

namespace {
// The room model lists live characters; networking cannot name this type itself.
void PerceiveCharactersInRooms() {
  Gameplay::Networking::NetworkingRoom::PerceiveCharacters<Character>();
}
}  // namespace
ENGINE_ON_LOAD(&PerceiveCharactersInRooms);

void Character::Construct() {
  // The controller is found before the abilities construct, so they may read it.
  if (controller == nullptr) controller = GetComponent<Engine::CharacterController>();
  Unit::Construct();
}

Gameplay::Networking::NetworkObject* Character::View() const {
  return GetComponent<Gameplay::Networking::NetworkObject>();
}

int Character::OwnerActorNumber() const {
  const auto* view = View();
  return view != nullptr ? view->Owner() : -1;
}

bool Character::IsMine() const {
  const auto* view = View();
  return view == nullptr || view->IsMine();
}

}  // namespace GameWorld::Characters
