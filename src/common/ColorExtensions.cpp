/*
 * Parses HTML colour codes, with a visible fallback colour for bad input, and inverts colours.
 */
#include "src/common/ColorExtensions.h"

#include <string>

#include "engine/core/Log.h"

namespace ColorExtensions {

Engine::Color Hex(std::string_view hex) {
  std::string code(hex);
  if (code.empty() || code[0] != '#') code.insert(code.begin(), '#');
  // Seven characters are "#" and six digits: "1A2B3C" ends up as "#1A2B3CFF".
  if (code.size() == 7) code += "FF";
  Engine::Color color;
  if (Engine::TryParseHtmlString(code, color)) return color;
  Engine::Debug::LogError("Wrong HEX format");
  return Engine::Color::magenta;
}

Engine::Color Invert(const Engine::Color& color) {
  return {1.0f - color.r, 1.0f - color.g, 1.0f - color.b, 1.0f};
}

}  // namespace ColorExtensions
