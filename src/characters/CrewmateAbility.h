#pragma once
// Marks a crewmate; the crew lighting and the lights sabotage find crewmates through it.
#include "src/characters/CharacterAbility.h"

namespace GameWorld::Characters {

class CrewmateAbility : public CharacterAbility {
 public:
  ~CrewmateAbility() override;
};

}  // namespace GameWorld::Characters
