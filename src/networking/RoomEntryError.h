#pragma once
// Why the server refused a create or a join, in the terms the menu shows the player.
#include <cstdint>

namespace Gameplay::Networking {

enum class RoomEntryError : std::uint8_t {
  None,
  NotFound,  // no room under that code
  Full,
  Started,  // the room closed when its match began
  Other,
};

RoomEntryError RoomEntryErrorOf(std::int16_t code);

}  // namespace Gameplay::Networking
