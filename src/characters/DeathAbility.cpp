#include "src/characters/DeathAbility.h"

#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Characters {

VELLUMTIDE_LIFETIME_TYPE(DeathAbility, CharacterAbility);

DeathAbility::~DeathAbility() = default;

void DeathAbility::Kill() {
  if (!isAlive) return;
  isAlive = false;
  Killed.Invoke(this);
}

}  // namespace GameWorld::Characters
