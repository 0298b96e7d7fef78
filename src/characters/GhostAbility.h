#pragma once
// What a dead player becomes. Added by the death ability; acts once, on activation: the body
// moves to the ghost layer (through walls, floors and the living), the local ghost sees the
// whole ship without darkness and can no longer call a meeting at the emergency button.
#include "src/characters/CharacterAbility.h"

namespace GameWorld::Characters {

// Ghosts stand on their own layer; the default set-up lets them pass everything but each other.
inline constexpr int kGhostLayer = 11;

class GhostAbility : public CharacterAbility, public IRemoteAbility {
 public:
  ~GhostAbility() override;

  int ghostLayer = kGhostLayer;
  // A ghost's vision radius (world units): the whole ship.
  float ghostRadius = 360.0f;

  // Makes the ghost layer pass through walls, floors, stations and living characters.
  static void SetUpGhostLayer(int layer);

 protected:
  void OnActivated() override;

 private:
  bool applied = false;
};

}  // namespace GameWorld::Characters
