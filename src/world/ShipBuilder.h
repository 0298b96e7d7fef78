#pragma once
// Turns a ship map into scene objects: floors, walls, doors, the table, room volumes, stations,
// surveillance cameras and the ship's location (spawn points and navigation). Everything the
// ship is comes from the map; nothing here names a room or a station.
#include <memory>

#include "engine/core/Types.h"
#include "src/world/ShipMap.h"

namespace Engine {
class Material;
class Mesh;
}  // namespace Engine

namespace GameWorld::Interactable {

class ShipLocation;

// Builds the ship under a new root object "Ship" in the active scene. The map must outlive the
// scene (the location keeps a reference to it). Returns the location component on the root.
ShipLocation* BuildShip(const ShipMap& map);

// Deck point to world point on the floor (y = 0) or at a height.
inline Engine::Vector3 OnDeck(const Engine::Vector2& p, float height = 0.0f) {
  return {p.x, height, p.y};
}

namespace ShipLook {
// A flat-shaded material of one colour, shared by everything of that colour in one build.
std::shared_ptr<Engine::Material> Flat(const Engine::Vector4& rgba);
// A child model (no collider) under `parent` at a local position.
Engine::GameObject* Part(Engine::GameObject& parent, const char* name, std::shared_ptr<Engine::Mesh> mesh,
                         const Engine::Vector3& localPosition, const Engine::Vector4& rgba);
// The look of a station of each kind, built under the station object (which faces +z).
void AddStationModel(Engine::GameObject& station, const MapStation& data, const ShipMap& map);
void AddCameraModel(Engine::GameObject& camera);
// Forgets the shared materials (a new build starts fresh).
void ResetMaterials();
}  // namespace ShipLook

}  // namespace GameWorld::Interactable
