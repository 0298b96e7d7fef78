#pragma once
// Colour helpers (global).
#include <string_view>

#include "engine/math/Color.h"

namespace ColorExtensions {
// An HTML colour code; "#" is optional, six digits are opaque. Unparsable text logs
// "Wrong HEX format" and gives magenta.
Engine::Color Hex(std::string_view hex);
// (1 - r, 1 - g, 1 - b), opaque.
Engine::Color Invert(const Engine::Color& color);
}  // namespace ColorExtensions
