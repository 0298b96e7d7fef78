#pragma once
// Physics layers of the ship. Vision rays (obstacle mask: layer 0) and the character
// controller see walls, doors, floors and the table; usable objects sit on a layer of their
// own so the interaction ray can find them and vision rays pass them; room volumes sit on
// "Ignore Raycast" so no ray ever stops at a room's invisible box.
namespace GameWorld::Interactable {

inline constexpr int kStructureLayer = 0;   // "Default": floors, walls, doors, the table
inline constexpr int kRoomVolumeLayer = 2;  // "Ignore Raycast": room trigger volumes
inline constexpr int kStationLayer = 10;    // "Interactable": stations, vents, the button
inline constexpr const char* kStationLayerName = "Interactable";

inline constexpr int kStructureMask = 1 << kStructureLayer;
inline constexpr int kStationMask = 1 << kStationLayer;
// What blocks a walker: structure and the bodies of stations (vents are triggers).
inline constexpr int kWalkBlockingMask = kStructureMask | kStationMask;

}  // namespace GameWorld::Interactable
