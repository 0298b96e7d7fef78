#include "src/characters/Brain.h"

#include "src/characters/Character.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace Gameplay::Player {

using Vellumtide::UnitFramework::Unit;
VELLUMTIDE_LIFETIME_TYPE(Brain, Unit<Brain>);

Brain::~Brain() = default;

void Brain::SetBody(GameWorld::Characters::Character* character) {
  _body = character;
}

void Brain::Construct() {
  // The body is known before the abilities construct.
  _body = GetComponentInParent<GameWorld::Characters::Character>(true);
  Unit::Construct();
}

}  // namespace Gameplay::Player
