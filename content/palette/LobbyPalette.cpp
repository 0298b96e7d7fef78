#include "content/palette/LobbyPalette.h"

namespace Content {

const std::vector<Engine::Color>& LobbyPalette() {
  static const std::vector<Engine::Color> palette{
      {0.773f, 0.067f, 0.067f, 1.0f},  // red
      {0.075f, 0.180f, 0.824f, 1.0f},  // blue
      {0.067f, 0.498f, 0.176f, 1.0f},  // green
      {0.929f, 0.329f, 0.729f, 1.0f},  // pink
      {0.941f, 0.490f, 0.051f, 1.0f},  // orange
      {0.965f, 0.965f, 0.341f, 1.0f},  // yellow
      {0.247f, 0.278f, 0.306f, 1.0f},  // black
      {0.839f, 0.878f, 0.941f, 1.0f},  // white
      {0.420f, 0.184f, 0.733f, 1.0f},  // purple
      {0.443f, 0.286f, 0.118f, 1.0f},  // brown
      {0.220f, 0.996f, 0.863f, 1.0f},  // cyan
      {0.314f, 0.937f, 0.224f, 1.0f},  // lime
  };
  return palette;
}

}  // namespace Content
