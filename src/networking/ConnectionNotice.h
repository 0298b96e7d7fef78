#pragma once
// What the player is told when the connection to the server ends or cannot be made: one text per
// cause, and the latest notice, which the screen shows and the controller logs.
#include <cstdint>
#include <string>

#include "service/protocol/Protocol.h"

namespace Gameplay::Networking {

// The player's text for a cause; empty when the player needs no telling (they asked to leave).
std::string DescribeDisconnect(Service::DisconnectCause cause);

struct ConnectionNotice {
  std::string text;  // empty: nothing to show
  Service::DisconnectCause cause = Service::DisconnectCause::None;
  std::uint64_t serial = 0;  // grows with every notice, so a view sees a repeat of the same text
  double postedAt = 0.0;     // unscaled time
  bool over = false;         // the connection is back; the notice may still be on screen a moment
};

class ConnectionNotices {
 public:
  static void Post(Service::DisconnectCause cause, double now);
  // The connection is back: the notice is over (its text stays for a view that still shows it).
  static void Clear();
  static const ConnectionNotice& Current();
};

}  // namespace Gameplay::Networking
