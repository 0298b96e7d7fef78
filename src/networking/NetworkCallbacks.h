#pragma once
// The one place where the service's connection, lobby and room callbacks arrive; each becomes a
// class-level event anyone may subscribe to, also before the hub exists. The hub relays only
// while it is the registered, enabled instance, so a second hub never doubles an event.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "service/client/ClientTypes.h"

namespace Gameplay::Networking {

class NetworkCallbacks final : public Engine::Behaviour {
 public:
  ~NetworkCallbacks() override;

  // Finds a hub in the loaded scenes or creates one on a new object.
  static NetworkCallbacks* Instance();

  static Engine::Event<> Connected;
  static Engine::Event<Service::DisconnectCause> Disconnected;
  static Engine::Event<> JoinedLobby;
  static Engine::Event<> LeftLobby;
  static Engine::Event<> JoinedRoom;
  static Engine::Event<std::int16_t, const std::string&> JoinRoomFailed;
  static Engine::Event<std::int16_t, const std::string&> JoinRandomRoomFailed;
  static Engine::Event<> LeftRoom;
  static Engine::Event<const Service::PlayerInfo&> MasterClientSwitched;
  static Engine::Event<const Service::PlayerInfo&> PlayerEnteredRoom;
  static Engine::Event<const Service::PlayerInfo&> PlayerLeftRoom;
  // The latest room list of the lobby, replaced whole on every update.
  static const std::vector<Service::RoomInfo>& Rooms();

  // Relays, called by the game's session from the service's dispatch.
  static void OnConnected();
  static void OnDisconnected(Service::DisconnectCause cause);
  static void OnJoinedLobby();
  static void OnLeftLobby();
  static void OnJoinedRoom();
  static void OnJoinRoomFailed(std::int16_t code, const std::string& message);
  static void OnJoinRandomFailed(std::int16_t code, const std::string& message);
  static void OnLeftRoom();
  static void OnMasterClientSwitched(const Service::PlayerInfo& player);
  static void OnPlayerEnteredRoom(const Service::PlayerInfo& player);
  static void OnPlayerLeftRoom(const Service::PlayerInfo& player);
  static void OnRoomListUpdate(const std::vector<Service::RoomInfo>& rooms);

  void Awake() override;

  // Start-up hook: creates or adopts the hub and logs its name.
  static void OnLoad();

 private:
  static bool Relaying();
  static void ResetStatics();
};

}  // namespace Gameplay::Networking
