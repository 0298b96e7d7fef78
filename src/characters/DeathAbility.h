#pragma once
// A character's death. Every character gets one when roles are assigned; Kill() turns it dead
// once: a body is left where it fell, the character becomes a ghost, and Killed is raised, which
// the match counts and mirrors to the other clients. Log line: "Killed: NICK".
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Template.h"
#include "src/characters/CharacterAbility.h"
#include "src/characters/GhostAbility.h"

namespace GameWorld::Characters {

class DeadBody;

class DeathAbility : public CharacterAbility, public IRemoteAbility {
 public:
  ~DeathAbility() override;

  // Raised once, when the character dies.
  Engine::Event<DeathAbility*> Killed;

  // Configured; without templates a plain body (the victim's bean lying in its colour) and a
  // plain ghost ability are made.
  const Engine::Template<DeadBody>* deadBodyTemplate = nullptr;
  const Engine::Template<GhostAbility>* ghostAbility = nullptr;
  int ghostLayer = kGhostLayer;
  // The layer drawn only by the ghost camera, which is on for dead local players: ghosts see
  // each other, the living do not.
  int ghostViewLayer = 9;

  bool IsAlive() const { return isAlive; }
  // Dies and raises Killed; a character that is already dead stays as it is (nothing raised),
  // so a kill that reaches a client twice is counted once.
  void Kill();
  // Dies the same way but leaves no body and logs no kill: thrown off the ship by a meeting.
  void Eject();

  // The body this death left (null before the death and after a meeting removed it).
  DeadBody* Body() const { return body.get(); }

 private:
  DeadBody* MakeBody();
  void Die(bool leaveBody);

  bool isAlive = true;
  Engine::Ref<DeadBody> body;
};

}  // namespace GameWorld::Characters
