/*
 * Holds the ship's map and navigation graph at run time and puts the local character on its spawn
 * point when a Brain appears. The rank of the local player among the sorted actor numbers picks
 * the point, so clients with the same player list agree without exchanging messages. SetMap has to
 * come first, because spawning does nothing useful without a map. The file also supplies the
 * physics test for clear walking lines and keeps the map chosen for the next scene.
 */
#include "src/world/ShipLocation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/RotateAbility.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/networking/Network.h"
#include "src/world/ShipBuilder.h"
#include "src/world/WorldLayers.h"

namespace GameWorld::Interactable {

using Gameplay::Player::Brain;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(ShipLocation, LifetimeBehaviour, ILifetimePerceiver<Brain>);

namespace {
// A function-local static is constructed on first use, so callers don't depend on the
// initialisation order of globals.
std::optional<ShipMap>& ChosenMap() {
  static std::optional<ShipMap> chosen;
  return chosen;
}
}  // namespace

ShipLocation::~ShipLocation() = default;

// Keeps a pointer to the map but builds the graph now, so later edits to the map call for another
// SetMap.
void ShipLocation::SetMap(const ShipMap& map) {
  map_ = &map;
  graph_ = NavGraph(map);
}

// Without a map or spawn points the answer is the world origin.
Engine::Vector3 ShipLocation::SpawnPoint(std::size_t rank, std::size_t players) const {
  if (map_ == nullptr || map_->spawns.empty()) return Engine::Vector3(0.0f);
  const std::size_t count = map_->spawns.size();
  // Spread round the table: four players of twelve points stand a quarter turn apart.
  const std::size_t index = players > 0 && players <= count ? rank * count / players : rank;
  return OnDeck(map_->spawns[index % count]);
}

std::size_t ShipLocation::RoomPlayers() {
  return Gameplay::Networking::Network::Players().size();
}

std::size_t ShipLocation::LocalRank() {
  using Gameplay::Networking::Network;
  std::vector<int> actors;
  for (const Service::PlayerInfo& player : Network::Players()) actors.push_back(player.actor);
  std::sort(actors.begin(), actors.end());
  const auto found = std::find(actors.begin(), actors.end(), Network::LocalActor());
  return found != actors.end() ? static_cast<std::size_t>(found - actors.begin()) : 0;
}

// Returns early when there is no body to place or no map to place it on.
void ShipLocation::OnInitialized(Brain* brain) {
  GameWorld::Characters::Character* body = brain != nullptr ? brain->Body() : nullptr;
  if (body == nullptr || map_ == nullptr) return;
  const Engine::Vector3 spawn = SpawnPoint(LocalRank(), RoomPlayers());
  Engine::Transform* t = body->transform();
  t->set_position(spawn);
  Engine::Vector3 facing = OnDeck(map_->table.at) - spawn;
  facing.y = 0.0f;
  // A spawn exactly at the table's centre gives no direction to look in, so the rotation is left
  // alone.
  if (facing.x != 0.0f || facing.z != 0.0f) {
    const Engine::Quaternion towardTable = Engine::Quat::LookRotation(facing);
    t->set_rotation(towardTable);
    // The turning ability eases toward its own target; aim it too.
    if (auto* rotate = body->GetAbility<GameWorld::Characters::RotateAbility>()) rotate->targetRotation = towardTable;
  }
  Engine::Debug::Log("Spawned at " + std::to_string(spawn.x) + ", " + std::to_string(spawn.z), this);
}

// Nothing to undo, since OnInitialized keeps no reference to the brain.
void ShipLocation::OnDisposed(Brain*) {}

ClearLine PhysicsClearLine(float halfWidth) {
  return [halfWidth](const Engine::Vector2& from, const Engine::Vector2& to) {
    const Engine::Vector2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Points this close count as clear, which also avoids dividing by a length of zero.
    if (length < 1e-4f) return true;
    const Engine::Vector3 direction(d.x / length, 0.0f, d.y / length);
    // The direction turned a quarter turn on the deck; walking along +x gives a side of +z.
    const Engine::Vector3 side(-direction.z, 0.0f, direction.x);
    for (float height : {0.3f, 1.0f}) {
      const Engine::Vector3 centre = OnDeck(from, height);
      for (float k : {-1.0f, 0.0f, 1.0f}) {
        // A side ray must not start inside a wall the walker leans on (a ray starting inside a
        // box passes through it): it starts where the free space beside the walker ends.
        float offset = halfWidth;
        Engine::RaycastHit hit;
        if (k != 0.0f && Engine::Physics::Raycast(centre, side * k, hit, halfWidth, kWalkBlockingMask,
                                                  Engine::QueryTriggerInteraction::Ignore))
          offset = std::max(0.0f, hit.distance - 0.01f);
        // With a wall 0.3 to one side, that ray starts 0.29 out instead of the full half width.
        const Engine::Vector3 origin = centre + side * (k * offset);
        if (Engine::Physics::Raycast(origin, direction, length, kWalkBlockingMask,
                                     Engine::QueryTriggerInteraction::Ignore))
          return false;
      }
    }
    return true;
  };
}

const ShipMap* ChosenShipMap() {
  const std::optional<ShipMap>& chosen = ChosenMap();
  return chosen ? &*chosen : nullptr;
}

// Assigning over an earlier choice changes the map that pointers from ChosenShipMap() refer to, so
// call this before the ship is built.
void UseShipMap(ShipMap map) {
  ChosenMap() = std::move(map);
}

}  // namespace GameWorld::Interactable
