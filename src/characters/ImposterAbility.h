#pragma once
// Marks an impostor. The match gives it to the impostors' characters when roles are assigned;
// the attack, sabotage and vents hang off it.
#include "src/characters/CharacterAbility.h"

namespace GameWorld::Characters {

class ImposterAbility : public CharacterAbility, public IRemoteAbility {
 public:
  ~ImposterAbility() override;
};

}  // namespace GameWorld::Characters
