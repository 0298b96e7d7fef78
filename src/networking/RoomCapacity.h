#pragma once
// The current room's capacity as the service reports it.
namespace Gameplay::Networking {

// The most players the room takes (0 outside a room).
int RoomMaxPlayers();

}  // namespace Gameplay::Networking
