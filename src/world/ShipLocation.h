#pragma once
// The ship in the game scene: its map, its navigation graph and its spawn points. When the local
// player's Brain appears, the local character is put on its spawn point facing the table; every
// client places only its own character, the others arrive through position streaming.
#include <optional>
#include <string>
#include <vector>

#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/world/NavGraph.h"
#include "src/world/ShipMap.h"

namespace Gameplay::Player {
class Brain;
}

namespace GameWorld::Interactable {

class ShipLocation final : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                           public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::Player::Brain> {
 public:
  ~ShipLocation() override;

  // Set by the builder before the object wakes.
  void SetMap(const ShipMap& map);
  const ShipMap* Map() const { return map_; }
  const NavGraph& Graph() const { return graph_; }

  // Spawn point of the player at `rank` among the room's `players` sorted by actor number: the
  // points are shared out evenly round the table, and no two players of one room share a point
  // while there are enough of them.
  Engine::Vector3 SpawnPoint(std::size_t rank, std::size_t players) const;
  // The local player's rank among the room's players (0 without a room), and their number.
  static std::size_t LocalRank();
  static std::size_t RoomPlayers();

  void OnInitialized(Gameplay::Player::Brain* brain) override;
  void OnDisposed(Gameplay::Player::Brain* brain) override;

 private:
  const ShipMap* map_ = nullptr;
  NavGraph graph_;
};

// A walk is clear when rays at knee and chest height, down the middle and along both sides of a
// walker of `halfWidth` (the character's capsule is 0.35 m; a margin keeps it off corners), meet
// no wall, door or station body.
ClearLine PhysicsClearLine(float halfWidth = 0.45f);

// The map chosen for the next "Game" scene (--map), or null: the scene then builds the ship the
// game ships with (content/maps).
const ShipMap* ChosenShipMap();
void UseShipMap(ShipMap map);

}  // namespace GameWorld::Interactable
