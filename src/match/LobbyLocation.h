#pragma once
// Marks the lobby scene's table: the local character is placed around it when it appears.
#include <vector>
#include "engine/core/Ref.h"

#include "engine/core/Types.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class Collider;
}

namespace Gameplay {

class LobbyLocation final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~LobbyLocation() override;

  // Configured: the collider around the table, and seat positions (not used by the placement).
  Engine::Ref<Engine::Collider> table;
  std::vector<Engine::Vector3> playersPositions;
};

// Where actor `actor` enters the lobby: on a circle around the table's centre, one spot every
// 30 degrees by actor number (so actors 12 apart share a spot), one unit beyond the table's
// z half-extent.
Engine::Vector3 LobbySpawnPoint(int actor, const Engine::Vector3& tableCentre, float tableHalfExtentZ);

}  // namespace Gameplay
