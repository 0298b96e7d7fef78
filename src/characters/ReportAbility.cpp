#include "src/characters/ReportAbility.h"

#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Characters {

VELLUMTIDE_LIFETIME_TYPE(ReportAbility, CharacterAbility);

ReportAbility::~ReportAbility() = default;

}  // namespace GameWorld::Characters
