#include "content/maps/ShipMapBuiltIn.h"

#include "engine/core/Log.h"
#include "src/world/ShipMapLoader.h"

namespace Content {

const GameWorld::Interactable::ShipMap& BuiltInShipMap() {
  // The built-in ship is checked by the tests; a refusal here means a broken build, so the game
  // goes on with an empty ship rather than crashing.
  static const GameWorld::Interactable::ShipMap map = [] {
    GameWorld::Interactable::MapLoadResult result = GameWorld::Interactable::ParseShipMap(BuiltInShipMapText());
    if (!result.ok()) {
      Engine::Debug::LogError("The built-in ship map is refused: " + result.error);
      return GameWorld::Interactable::ShipMap{};
    }
    return std::move(*result.map);
  }();
  return map;
}

}  // namespace Content
