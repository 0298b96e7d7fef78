#pragma once
// The game's front over its one service client: static operations as the game calls them,
// pumped once per frame in the engine's service-dispatch phase.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "service/client/ClientTypes.h"

namespace Service {
class Client;
}

namespace Gameplay::Networking {

class NetworkSession;

// Where and as what the game connects ("the application's stored settings").
struct ServerSettings {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  std::string appId = "stowaway";
  std::string appVersion = "1";
};

class Network {
 public:
  Network() = delete;

  // The game's session, created on first use; gone when the engine shuts down.
  static NetworkSession& Session();
  static bool HasSession();
  static Service::Client& ServiceClient();

  static const ServerSettings& Settings();
  static void SetSettings(const ServerSettings& settings);

  // Connection
  // Connects with the stored settings and nickname unless a connection exists or is under way;
  // a reconnect keeps the user id the server gave.
  static bool ConnectUsingSettings();
  static void Disconnect();
  static bool IsConnectedAndReady();
  static Service::ClientState State();

  // Lobby and rooms
  static bool JoinLobby(const std::string& lobbyName);
  static bool InLobby();
  static bool InRoom();
  static bool CreateRoom(const std::string& name, const Service::RoomOptions& options);
  static bool JoinRoom(const std::string& name);
  static bool JoinRandomRoom(const Service::JoinRandomOptions& options);
  static bool LeaveRoom(bool becomeInactive);
  static const std::string& RoomName();
  static const Service::ValueMap& RoomProperties();
  static bool SetRoomProperties(const Service::ValueMap& properties);
  static bool SetRoomOpen(bool open);

  // Players
  static bool IsMasterClient();
  static bool SetMasterClient(int actor);
  static bool CloseConnection(int actor);
  static const std::vector<Service::PlayerInfo>& Players();
  // A member of the current room by actor number, or null (also outside a room).
  static const Service::PlayerInfo* FindPlayer(int actor);
  static const Service::PlayerInfo* LocalPlayer();
  static int LocalActor();
  // The local player's name; kept when no client exists yet and sent to the room while in one.
  static const std::string& Nickname();
  static void SetNickname(const std::string& nickname);

  // Networked objects by template name; the object is reported on every client.
  static std::int64_t Instantiate(const std::string& templateName, const Engine::Vector3& position,
                                  const Engine::Quaternion& rotation, const Service::Value& data = {});
  static bool Destroy(int viewId);
  static bool DestroyPlayerObjects(int actor);

  // Each client loads its scenes itself.
  static void LoadLevel(const std::string& sceneName);

  // Engine hooks (registered at load).
  static void OnLoad();

 private:
  static void Shutdown();
};

}  // namespace Gameplay::Networking
