#pragma once
// A character's death. Every character gets one when roles are assigned; Kill() turns it dead
// once and raises Killed, which the match counts and mirrors to the other clients.
#include "engine/core/Event.h"
#include "src/characters/CharacterAbility.h"

namespace GameWorld::Characters {

class DeathAbility : public CharacterAbility, public IRemoteAbility {
 public:
  ~DeathAbility() override;

  // Raised once, when the character dies.
  Engine::Event<DeathAbility*> Killed;

  bool IsAlive() const { return isAlive; }
  // Dies and raises Killed; a character that is already dead stays as it is (nothing raised),
  // so a kill that reaches a client twice is counted once.
  void Kill();

 private:
  bool isAlive = true;
};

}  // namespace GameWorld::Characters
