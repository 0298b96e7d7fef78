// The ship map loader: any text must either load as a map that holds together or be refused
// with a message; never crash, hang or hold more than the loader's bounds allow.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "src/world/ShipMapLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    Engine::Debug::SetStderr(false);
    return true;
  }();
  (void)quiet;
  const GameWorld::Interactable::MapLoadResult result =
      GameWorld::Interactable::ParseShipMap(std::string_view(reinterpret_cast<const char*>(data), size));
  if (result.ok() && !GameWorld::Interactable::ValidateShipMap(*result.map).empty()) std::abort();
  if (!result.ok() && result.error.empty()) std::abort();  // a refusal always says why
  return 0;
}
