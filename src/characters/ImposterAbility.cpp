#include "src/characters/ImposterAbility.h"

#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Characters {

VELLUMTIDE_LIFETIME_TYPE(ImposterAbility, CharacterAbility);

ImposterAbility::~ImposterAbility() = default;

}  // namespace GameWorld::Characters
