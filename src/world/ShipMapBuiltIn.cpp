#include "engine/core/Log.h"
#include "src/world/ShipMapLoader.h"

namespace GameWorld::Interactable {

const ShipMap& BuiltInShipMap() {
  // The built-in ship is checked by the tests; a refusal here means a broken build, so the game
  // goes on with an empty ship rather than crashing.
  static const ShipMap map = [] {
    MapLoadResult result = ParseShipMap(BuiltInShipMapText());
    if (!result.ok()) {
      Engine::Debug::LogError("The built-in ship map is refused: " + result.error);
      return ShipMap{};
    }
    return std::move(*result.map);
  }();
  return map;
}

}  // namespace GameWorld::Interactable
