#pragma once
// Small value types of room entry.
#include <cstdint>

#include "engine/core/Event.h"

namespace Gameplay::Networking {

// A host's choices for a new room.
struct CreateRoomParameters {
  std::uint8_t impostorsCount = 1;
  std::uint8_t chatLanguageCode = 0;
  std::uint8_t maxPlayers = 10;
  // A hidden room is reached only by its code (a friends' room); random joins never find it.
  bool isVisible = true;
};

// Lets an event end a wait early.
class InterruptionListener {
 public:
  bool IsInterrupted = false;
  void OnInterrupted() { IsInterrupted = true; }
};

}  // namespace Gameplay::Networking
