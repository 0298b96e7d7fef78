#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A set of layers as bits (bit n = layer n), plus the table of layer names the game configures.
// Built-in names: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
struct LayerMask {
  int value = 0;

  LayerMask() = default;
  LayerMask(int v) : value(v) {}  // NOLINT: masks are passed as plain ints everywhere
  operator int() const { return value; }

  // Layer index of a name, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // Name of a layer, empty when the layer is unnamed or out of range.
  static std::string LayerToName(int layer);
  // Mask of the named layers; unknown names are skipped with a warning.
  static int GetMask(std::initializer_list<std::string_view> names);
  static int GetMask(const std::vector<std::string>& names);

  // Names a layer (an empty name clears it). Out-of-range layers are logged and ignored.
  static void SetLayerName(int layer, std::string name);
  // Back to the built-in names (the physics shutdown hook calls it).
  static void ResetNames();
};

}  // namespace Engine
