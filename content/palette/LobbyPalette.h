#pragma once
// The lobby's colour palette: one colour per seat, told apart by index over the network.
#include <vector>

#include "engine/math/Color.h"

namespace Content {

// Twelve distinct, saturated colours that read against the dark lobby floor.
const std::vector<Engine::Color>& LobbyPalette();

}  // namespace Content
