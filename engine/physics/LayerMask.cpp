/*
 * Translates between layer names and layer numbers, and builds bit masks from lists of names. One
 * static table of 32 names is shared by all calls and filled with the built-in names on first use.
 * Lookups compare exact text, and an empty entry means the layer has no name.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {

constexpr int kLayerCount = 32;

std::array<std::string, kLayerCount>& Names() {
  static std::array<std::string, kLayerCount> names;
  // Filling happens once, so a built-in name cleared later is not put back by the next lookup.
  static bool initialised = false;
  if (!initialised) {
    initialised = true;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
  }
  return names;
}

template <class Range>
int MaskOf(const Range& names) {
  int mask = 0;
  for (const auto& name : names) {
    const int layer = LayerMask::NameToLayer(name);
    if (layer < 0) {
      Debug::LogWarning("LayerMask.GetMask: no layer is named \"" + std::string(name) + "\"");
      continue;
    }
    // "Default" and "Water" give 1 | 16 = 17; an empty list gives 0.
    mask |= 1 << layer;
  }
  return mask;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Without this, an empty name would match the first unnamed layer.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i) {
    // If two layers share a name, the lower number wins.
    if (names[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  return MaskOf(names);
}
int LayerMask::GetMask(const std::vector<std::string>& names) {
  return MaskOf(names);
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) {
    Debug::LogError("LayerMask.SetLayerName: layer " + std::to_string(layer) + " is outside 0..31");
    return;
  }
  PhysicsDetail::World::Get();  // its shutdown hook restores the built-in names
  Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerMask::ResetNames() {
  auto& names = Names();
  // Clears all entries first, so names given to other layers, such as 3, do not survive.
  for (auto& n : names) n.clear();
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
}

}  // namespace Engine
