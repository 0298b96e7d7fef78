/*
 * Turns the service's connection, lobby and room callbacks into static events. The session calls
 * the static relay methods; they ask Relaying() whether a live, enabled hub is current and then
 * invoke the matching event, while a room list is stored for Rooms() to return. Events and list
 * belong to the class, not to a hub object, so subscriptions do not depend on which hub is current
 * and last until the shutdown hook clears them.
 */
#include "src/networking/NetworkCallbacks.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "src/framework/lifetime/SingleObject.h"

namespace Gameplay::Networking {

Engine::Event<> NetworkCallbacks::Connected;
Engine::Event<Service::DisconnectCause> NetworkCallbacks::Disconnected;
Engine::Event<> NetworkCallbacks::JoinedLobby;
Engine::Event<> NetworkCallbacks::LeftLobby;
Engine::Event<> NetworkCallbacks::JoinedRoom;
Engine::Event<std::int16_t, const std::string&> NetworkCallbacks::JoinRoomFailed;
Engine::Event<std::int16_t, const std::string&> NetworkCallbacks::JoinRandomRoomFailed;
Engine::Event<> NetworkCallbacks::LeftRoom;
Engine::Event<const Service::PlayerInfo&> NetworkCallbacks::MasterClientSwitched;
Engine::Event<const Service::PlayerInfo&> NetworkCallbacks::PlayerEnteredRoom;
Engine::Event<const Service::PlayerInfo&> NetworkCallbacks::PlayerLeftRoom;

namespace {
using Single = Vellumtide::LifetimeManagement::SingleObject<NetworkCallbacks>;

// A function-local static is built on the first call, so the list is usable whatever order the
// statics of different files are initialised in.
std::vector<Service::RoomInfo>& RoomStore() {
  static std::vector<Service::RoomInfo> rooms;
  return rooms;
}
}  // namespace

ENGINE_ON_LOAD(NetworkCallbacks::OnLoad);

void NetworkCallbacks::OnLoad() {
  // Registered before the hub is requested, so the statics are reset at shutdown even when
  // Instance() gives null.
  Engine::Runtime::AddShutdownHook(ResetStatics);
  NetworkCallbacks* hub = Instance();
  if (hub != nullptr) Engine::Debug::Log(hub->gameObject()->name());
}

void NetworkCallbacks::ResetStatics() {
  // The statics outlive the engine's world, so without this a later load would start with the room
  // list of the previous run.
  RoomStore().clear();
  // Every subscriber is gone with the world; a later load starts with empty events.
  Connected.Clear();
  Disconnected.Clear();
  JoinedLobby.Clear();
  LeftLobby.Clear();
  JoinedRoom.Clear();
  JoinRoomFailed.Clear();
  JoinRandomRoomFailed.Clear();
  LeftRoom.Clear();
  MasterClientSwitched.Clear();
  PlayerEnteredRoom.Clear();
  PlayerLeftRoom.Clear();
}

NetworkCallbacks::~NetworkCallbacks() {
  // Counterpart of the claim in Awake().
  Single::Release(this);
}

NetworkCallbacks* NetworkCallbacks::Instance() {
  if (NetworkCallbacks* hub = Single::Current()) return hub;
  // A hub found in a scene stays across loads too, even before it wakes.
  NetworkCallbacks* hub = Single::FindOrCreate("NetworkCallbacks");
  // Reached only while no hub is current; afterwards the early return above answers.
  if (hub != nullptr) Engine::DontDestroyOnLoad(hub->gameObject());
  return hub;
}

void NetworkCallbacks::Awake() {
  Single::Claim(this);
}

// Asks for the current hub without creating one, so a callback arriving before any hub exists, or
// after its destruction was requested, is dropped.
bool NetworkCallbacks::Relaying() {
  NetworkCallbacks* hub = Single::Current();
  return hub != nullptr && !hub->IsDestroyRequested() && hub->enabled();
}

// This is the store itself, not a copy: the next update changes it, so keep no iterators or
// element references across dispatches.
const std::vector<Service::RoomInfo>& NetworkCallbacks::Rooms() {
  return RoomStore();
}

void NetworkCallbacks::OnConnected() {
  if (Relaying() && !Connected.empty()) Connected.Invoke();
}
void NetworkCallbacks::OnDisconnected(Service::DisconnectCause cause) {
  if (Relaying() && !Disconnected.empty()) Disconnected.Invoke(cause);
}
void NetworkCallbacks::OnJoinedLobby() {
  if (Relaying() && !JoinedLobby.empty()) JoinedLobby.Invoke();
}
void NetworkCallbacks::OnLeftLobby() {
  if (Relaying() && !LeftLobby.empty()) LeftLobby.Invoke();
}
void NetworkCallbacks::OnJoinedRoom() {
  if (Relaying() && !JoinedRoom.empty()) JoinedRoom.Invoke();
}
void NetworkCallbacks::OnJoinRoomFailed(std::int16_t code, const std::string& message) {
  if (Relaying() && !JoinRoomFailed.empty()) JoinRoomFailed.Invoke(code, message);
}
void NetworkCallbacks::OnJoinRandomFailed(std::int16_t code, const std::string& message) {
  if (Relaying() && !JoinRandomRoomFailed.empty()) JoinRandomRoomFailed.Invoke(code, message);
}
void NetworkCallbacks::OnLeftRoom() {
  if (Relaying() && !LeftRoom.empty()) LeftRoom.Invoke();
}
void NetworkCallbacks::OnMasterClientSwitched(const Service::PlayerInfo& player) {
  if (Relaying() && !MasterClientSwitched.empty()) MasterClientSwitched.Invoke(player);
}
void NetworkCallbacks::OnPlayerEnteredRoom(const Service::PlayerInfo& player) {
  if (Relaying() && !PlayerEnteredRoom.empty()) PlayerEnteredRoom.Invoke(player);
}
void NetworkCallbacks::OnPlayerLeftRoom(const Service::PlayerInfo& player) {
  if (Relaying() && !PlayerLeftRoom.empty()) PlayerLeftRoom.Invoke(player);
}
void NetworkCallbacks::OnRoomListUpdate(const std::vector<Service::RoomInfo>& rooms) {
  // Raises no event; readers look at Rooms(). While nothing relays, the update is skipped and the
  // previous list stays.
  if (Relaying()) RoomStore() = rooms;
}

}  // namespace Gameplay::Networking
