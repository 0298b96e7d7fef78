/*
 * Places a lobby entrant by turning one fixed offset about the vertical axis.
 */
#include "src/match/LobbyLocation.h"

#include "engine/math/Math.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace Gameplay {

VELLUMTIDE_LIFETIME_TYPE(LobbyLocation, Vellumtide::LifetimeManagement::LifetimeBehaviour);

LobbyLocation::~LobbyLocation() = default;

Engine::Vector3 LobbySpawnPoint(int actor, const Engine::Vector3& tableCentre, float tableHalfExtentZ) {
  const Engine::Quaternion around = Engine::Quat::Euler(0.0f, static_cast<float>(actor) * 30.0f, 0.0f);
  // A half-extent of 2 gives a radius of 3; actor 3 is turned 90 degrees.
  return tableCentre + around * (Engine::Vector3(0.0f, 0.0f, 1.0f) * (tableHalfExtentZ + 1.0f));
}

}  // namespace Gameplay
