#pragma once
// Keeps the client connected and in the game's lobby for the whole run, and carries out the
// three ways into a room: create under a fresh code, join by code, join any or create.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "service/protocol/Protocol.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/networking/RoomTypes.h"

namespace Engine {
template <class T>
class Template;
}

namespace Gameplay::Networking {

class NetworkingRoom;

struct LobbyDescriptor {
  std::string name;
  bool sqlFilters = false;  // the service's lobby kind that supports SQL-like room filters
};

class NetworkingController final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  static constexpr const char* roomSymbols = "23456789QWERTYUPASDFGHJLZXCVBNM";
  static constexpr int kRoomSymbolCount = 31;
  static constexpr int kRoomCodeLength = 6;
  static constexpr int kCreateTries = 3;
  static constexpr const char* kLanguageKey = "lg";
  static constexpr const char* kImpostorsCountKey = "ic";
  static constexpr const char* kMaxPlayersKey = "mp";
  // What join-or-create searches for and creates, whatever the host chose.
  static constexpr std::uint8_t kStandardImpostors = 1;
  static constexpr std::uint8_t kStandardMaxPlayers = 10;
  static constexpr double kRepeatLogSeconds = 30.0;  // the same connection problem is logged this rarely

  NetworkingController();
  ~NetworkingController() override;

  static NetworkingController* Instance();

  void CreateRoom(CreateRoomParameters parameters);
  void JoinRoom(const std::string& roomName);
  void JoinOrCreateRoom(CreateRoomParameters parameters);
  void DisconnectFromRoom();
  static std::string GenerateRoomName();

  // Ends when the condition holds, the listener is interrupted, or the time runs out (a time of
  // zero or less means defaultWaitTime); callers query the service afterwards.
  Engine::Routine WaitFor(std::function<bool()> predicate, std::shared_ptr<InterruptionListener> interruption = {},
                          float waitTime = 0.0f, std::string debug = {});

  Engine::Event<> joinRandomRoomFailed;

  // Configuration (set before the object wakes).
  const Engine::Template<NetworkingRoom>* roomTemplate = nullptr;  // the standard one when null
  std::function<void()> gameStartSound;                            // played when a room operation starts
  float defaultWaitTime;

  NetworkingRoom* room() const;
  const std::string& randomRoomName() const { return randomRoomName_; }
  const LobbyDescriptor& lobby() const { return lobby_; }
  bool RoomConnectionInProgress() const { return static_cast<bool>(roomConnectionRoutine); }

 protected:
  void Construct() override;
  void Initialize() override;
  void Dispose() override;

 private:
  bool PassesGuards(const std::string* roomName);
  void BeginRoomRoutine(Engine::Routine routine);
  Engine::Routine MainLoopRoutine();
  Engine::Routine CreateAndJoinRoomRoutine(CreateRoomParameters parameters);
  Engine::Routine JoinRoomRoutine(std::string roomName);
  Engine::Routine JoinOrCreateRoomRoutine(CreateRoomParameters parameters);
  void EndRoomRoutineIfOutside();

  void OnJoinedRoom();
  void OnJoinRoomFailed(std::int16_t code, const std::string& message);
  void OnJoinRandomFailed(std::int16_t code, const std::string& message);
  void OnLeftRoom();
  void OnConnected();
  void OnDisconnected(Service::DisconnectCause cause);

  LobbyDescriptor lobby_;
  // Log lines about the connection: the same cause again within a while is counted, not logged.
  Service::DisconnectCause loggedCause_ = Service::DisconnectCause::None;
  double loggedAt_ = -1e9;
  int unloggedRepeats_ = 0;
  std::string randomRoomName_;
  Engine::RoutineHandle mainLoopRoutine;
  Engine::RoutineHandle roomConnectionRoutine;
  Engine::Ref<NetworkingRoom> room_;
  bool isInstance_ = false;
};

}  // namespace Gameplay::Networking
