/*
 * Asks the service client for the limit only while in a room.
 */
#include "src/networking/RoomCapacity.h"

#include "service/client/Client.h"
#include "src/networking/Network.h"

namespace Gameplay::Networking {

int RoomMaxPlayers() {
  return Network::InRoom() ? Network::ServiceClient().RoomMaxPlayers() : 0;
}

}  // namespace Gameplay::Networking
