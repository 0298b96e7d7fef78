#pragma once
// The ship the game ships with: maps/ship.json, compiled in.
#include <string_view>

#include "src/world/ShipMap.h"

namespace Content {

// Parsed and validated once.
const GameWorld::Interactable::ShipMap& BuiltInShipMap();
// The file's text, as it was at build time.
std::string_view BuiltInShipMapText();

}  // namespace Content
