#pragma once
// Components the ship builder leaves on its objects, so that behaviour can be attached by what
// the map says (a station's kind, minigames, links) without reading the map file again.
#include <string>

#include "engine/core/Ref.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/world/ShipMap.h"

namespace Engine {
class Transform;
class Camera;
}  // namespace Engine

namespace GameWorld::Interactable {

// On every station object (task, repair, vent, sabotage, doors, admin, cameras, the button).
// Its object is named after the station's id and stands on the station layer.
class StationMapData final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~StationMapData() override;
  MapStation station;
  std::string roomName;            // display name of station.room
  Engine::Vector3 usePoint{0.0f};  // where a player stands to use it, world space
};

// On each room's trigger volume; the object carries the room's display name.
class RoomVolume final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~RoomVolume() override;
  std::string roomId;
  std::string roomName;
};

// On each door: the moving panel and its two marker positions. The panel starts open.
class DoorMapData final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~DoorMapData() override;
  std::string doorId;
  std::string group;
  Engine::Ref<Engine::Transform> panel;
  Engine::Ref<Engine::Transform> openedPosition;
  Engine::Ref<Engine::Transform> closedPosition;
};

// On each surveillance camera; the camera itself is off until a monitor gives it a target.
class SurveillanceCamera final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~SurveillanceCamera() override;
  std::string cameraId;
  Engine::Ref<Engine::Camera> camera;
};

}  // namespace GameWorld::Interactable
