/*
 * Names CrewmateAbility and its base to the lifetime framework, adding no behaviour of its own.
 */
#include "src/characters/CrewmateAbility.h"

#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Characters {

VELLUMTIDE_LIFETIME_TYPE(CrewmateAbility, CharacterAbility);

CrewmateAbility::~CrewmateAbility() = default;

}  // namespace GameWorld::Characters
