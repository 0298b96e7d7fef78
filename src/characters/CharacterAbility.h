#pragma once
// The ability base of the character unit, and the marker that keeps an ability running on other
// players' copies of a character.
#include "src/characters/Character.h"
#include "src/framework/units/Ability.h"

namespace GameWorld::Characters {

using CharacterAbility = Vellumtide::UnitFramework::Ability<Character>;

// An ability that implements this stays active on remote copies (the remote controller skips it).
class IRemoteAbility {
 public:
  virtual ~IRemoteAbility() = default;
};

}  // namespace GameWorld::Characters
