/*
 * Reduces the service's numeric result codes to the few outcomes the menu distinguishes.
 */
#include "src/networking/RoomEntryError.h"

#include "service/protocol/Protocol.h"

namespace Gameplay::Networking {

RoomEntryError RoomEntryErrorOf(std::int16_t code) {
  switch (static_cast<Service::ErrorCode>(code)) {
    case Service::ErrorCode::Ok:
      return RoomEntryError::None;
    case Service::ErrorCode::RoomNotFound:
      return RoomEntryError::NotFound;
    case Service::ErrorCode::RoomFull:
      return RoomEntryError::Full;
    case Service::ErrorCode::RoomClosed:
      return RoomEntryError::Started;
    // Any code without its own case lands here, so unfamiliar failures still count as errors.
    default:
      return RoomEntryError::Other;
  }
}

}  // namespace Gameplay::Networking
