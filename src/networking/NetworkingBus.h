#pragma once
// A typed broadcast channel over the service's raised events: a record sent on one client reaches
// every client in the room, the sender included, and stays in the room's event cache so that
// players who join later receive it too. Record types are numbered by name when a bus is created
// (see BusRecord.h), so every client running the same build numbers them alike.
//
// Wire form (the data of event 69): [int record type index, int receiver index, bytes record].
// The sender always names receiver 0, so of several receivers of a type only the first hears it.
// A message that is not of that shape, names an unknown type or receiver, or carries a record of
// the wrong size or with a field out of its range is dropped with a log line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "src/networking/BusRecord.h"
#include "src/networking/NetworkingIO.h"
#include "src/networking/RoomTypes.h"

namespace Service {
class Value;
struct EventInfo;
}  // namespace Service

namespace Gameplay::Networking {

class NetworkSession;
class BusSelfTestReceiver;

class NetworkingBus final : public Engine::Behaviour {
 public:
  static constexpr std::uint8_t kEventCode = 69;  // 'E'

  NetworkingBus();
  ~NetworkingBus() override;

  // The one live bus, made on first request on an object "NetworkingBus" that survives scene loads.
  static NetworkingBus* Instance();

  template <NetworkingRecord T>
  static void RegisterDataIO(INetworkingIO<T>& io) {
    if (NetworkingBus* bus = Instance()) bus->Register(io);
  }
  template <NetworkingRecord T>
  static void UnregisterDataIO(INetworkingIO<T>& io) {
    if (NetworkingBus* bus = Instance()) bus->Unregister(io);
  }

  // This bus's receivers (tests run several buses beside the game's).
  template <NetworkingRecord T>
  void Register(INetworkingIO<T>& io) {
    RegisterIO(std::type_index(typeid(T)), io, &io, &Deliver<T>);
  }
  template <NetworkingRecord T>
  void Unregister(INetworkingIO<T>& io) {
    UnregisterIO(std::type_index(typeid(T)), io);
  }

  // Raises the record to the room (cached for later arrivals); false, logged, when the type is
  // not on the bus or the client is in no room.
  template <NetworkingRecord T>
  bool Send(const T& data) {
    return SendBytes(std::type_index(typeid(T)), T::kTypeName, BusCodec<T>::Write(data));
  }

  // The session whose events this bus hears and raises (the game's when none was given).
  // Set before the bus is enabled.
  void Bind(NetworkSession& session) { session_ = &session; }

  // A record type's number on this bus, or -1.
  template <NetworkingRecord T>
  int IndexOf() const {
    auto found = dataTypesIndexes.find(std::type_index(typeid(T)));
    return found == dataTypesIndexes.end() ? -1 : found->second;
  }
  std::size_t TypeCount() const { return inputCallbacks.size(); }
  std::string_view TypeName(int index) const;
  template <NetworkingRecord T>
  std::size_t ReceiverCount() const {
    const int index = IndexOf<T>();
    return index < 0 ? 0 : inputCallbacks[static_cast<std::size_t>(index)].ios.size();
  }

  // One arriving bus message; false (logged) when it was dropped.
  bool Receive(const Service::Value& data, int sender);

  // Start-up self-test: registers the test receiver, logs "ww", joins or creates a room with
  // `hostParameters` after 5 s, then sends a byte record (16) and, a second later, an integer
  // record (-20). Runs when this bus starts if `selfTest` was set before.
  bool selfTest = false;
  CreateRoomParameters hostParameters;
  const BusSelfTestReceiver* SelfTestReceiver() const { return selfTestReceiver_.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  using Deliverer = void (*)(void* typedIO, const std::uint8_t* bytes, std::size_t size, bool& wellFormed);

  struct IOContainer {
    INetworkingIOBase* io;
    void* typedIO;  // the receiver as INetworkingIO<T>
    Deliverer inputMethod;
  };
  struct NetworkingIOContainer {
    std::type_index dataType;
    std::string_view name;
    std::size_t size;
    std::vector<std::string_view> dataFields;
    std::vector<IOContainer> ios;  // in registration order
  };

  template <NetworkingRecord T>
  static void Deliver(void* typedIO, const std::uint8_t* bytes, std::size_t size, bool& wellFormed) {
    T record{};
    wellFormed = BusCodec<T>::Read(bytes, size, record);
    if (wellFormed) static_cast<INetworkingIO<T>*>(typedIO)->Input(record);
  }

  friend class INetworkingIOBase;
  void RegisterIO(std::type_index type, INetworkingIOBase& io, void* typedIO, Deliverer deliver);
  void UnregisterIO(std::type_index type, const INetworkingIOBase& io);
  void UnregisterAll(const INetworkingIOBase& io);
  bool SendBytes(std::type_index type, std::string_view name, std::vector<std::uint8_t> bytes);
  NetworkSession& Session() const;
  Engine::Routine SelfTestRoutine();

  std::unordered_map<std::type_index, int> dataTypesIndexes;
  std::vector<NetworkingIOContainer> inputCallbacks;
  NetworkSession* session_ = nullptr;
  bool listening_ = false;
  std::unique_ptr<BusSelfTestReceiver> selfTestReceiver_;
};

}  // namespace Gameplay::Networking
