#pragma once
// Keeps another player's copy of a character passive: every ability the copy has when this
// controller is built, except the remote abilities, gets this controller as a deactivator, so
// local physics, input and step sounds never fight the streamed state.
#include "engine/core/Ref.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace GameWorld::Characters {

class Character;

class RemoteCharacterController : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~RemoteCharacterController() override;

  // One-slot hand-over: the creator stores the character here right before instantiating the
  // controller; construction takes it and clears the slot.
  static Character* ConstructorCharacter;

  Engine::Ref<Character> body;

 protected:
  void Construct() override;
};

}  // namespace GameWorld::Characters
