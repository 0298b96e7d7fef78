#pragma once
// What a call handler may learn about the call beside its arguments.
#include <cstdint>

namespace Gameplay::Networking {

// The fixed views that carry the game's calls.
enum class NetworkViewIDs : int { GameLobby = 999, ChatController = 998, Game = 997 };

struct MessageInfo {
  int sender = 0;  // actor number of the player who first sent the call (also when cached)
  int viewId = 0;
  bool local = false;  // ran on the sender before the send returned
};

// Who may send a call; checked before its handler runs, the call dropped (and logged) otherwise.
enum class SenderRule : std::uint8_t {
  Anyone,
  NamedPlayer,   // the first argument (an int actor number) must be the sender
  MasterClient,  // the sender must be the current master client
};

}  // namespace Gameplay::Networking
