#pragma once
// Receivers of bus records. A receiver leaves every bus it registered with when it is destroyed,
// so a bus never calls into a freed receiver.
#include <vector>

#include "engine/core/Ref.h"
#include "src/networking/BusRecord.h"

namespace Gameplay::Networking {

class NetworkingBus;

// Marker of a receiver.
class INetworkingIOBase {
 public:
  INetworkingIOBase() = default;
  INetworkingIOBase(const INetworkingIOBase&) = delete;
  INetworkingIOBase& operator=(const INetworkingIOBase&) = delete;
  virtual ~INetworkingIOBase();

 private:
  friend class NetworkingBus;
  std::vector<Engine::Ref<NetworkingBus>> buses_;  // where this receiver is registered
};

// Receives records of type T.
template <NetworkingRecord T>
class INetworkingIO : public virtual INetworkingIOBase {
 public:
  virtual void Input(const T& data) = 0;
};

}  // namespace Gameplay::Networking
