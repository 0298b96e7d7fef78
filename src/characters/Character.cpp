#include "src/characters/Character.h"

#include "engine/physics/CharacterController.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/networking/NetworkObject.h"

namespace GameWorld::Characters {

using Vellumtide::UnitFramework::Unit;
VELLUMTIDE_LIFETIME_TYPE(Character, Unit<Character>);

Character::~Character() = default;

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
