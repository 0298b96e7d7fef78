#pragma once
// The game's front over its one service client: static operations as the game calls them.
// This part holds the local player's identity, which may be set before any client exists.
#include <string>

namespace Gameplay::Networking {

class Network {
 public:
  Network() = delete;

  // The local player's name; used when connecting and sent to the room while in one.
  static const std::string& Nickname();
  static void SetNickname(const std::string& nickname);
};

}  // namespace Gameplay::Networking
