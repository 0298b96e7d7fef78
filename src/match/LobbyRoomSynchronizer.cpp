/*
 * Passes the room's parameters between clients as one block of bytes over the lobby's view. When a
 * room initializes, a client either requests the block or, as master, subscribes to every
 * parameter; both a request and a change then end in the same receive handler on the other side.
 * The room reference and the subscription list live from the room's initialization to its
 * disposal.
 */
#include "src/match/LobbyRoomSynchronizer.h"

#include <string>

#include "engine/core/Log.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameLobby.h"
#include "src/networking/MessageInfo.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkView.h"
#include "src/networking/NetworkingRoom.h"
#include "src/networking/RoomParameter.h"
#include "src/networking/RpcNames.h"

namespace Gameplay {

using Networking::Network;
using Networking::NetworkingRoom;
namespace RpcNames = Networking::RpcNames;

VELLUMTIDE_LIFETIME_TYPE(LobbyRoomSynchronizer, Vellumtide::UnitFramework::Ability<GameLobby>,
                         Vellumtide::LifetimeManagement::ILifetimePerceiver<NetworkingRoom>);

LobbyRoomSynchronizer::LobbyRoomSynchronizer() = default;
LobbyRoomSynchronizer::~LobbyRoomSynchronizer() = default;

void LobbyRoomSynchronizer::Initialize() {
  Ability::Initialize();
  GameLobby* lobby = Unit();
  if (lobby == nullptr || lobby->View() == nullptr) return;
  lobby->View()->Register<>(
      RpcNames::OnRoomDataRequested, [this](const Networking::MessageInfo& info) { OnRoomDataRequested(info); },
      Networking::SenderRuleOf(RpcNames::OnRoomDataRequested));
  lobby->View()->Register<Service::Bytes>(
      RpcNames::OnRoomDataReceived, [this](const Service::Bytes& bytes) { OnRoomDataReceived(bytes); },
      Networking::SenderRuleOf(RpcNames::OnRoomDataReceived));
}

void LobbyRoomSynchronizer::Dispose() {
  Ability::Dispose();
  // Done before the view check, so the handlers, which capture this object, are removed even when
  // the lobby has no view.
  Unsubscribe();
  GameLobby* lobby = Unit();
  if (lobby == nullptr || lobby->View() == nullptr) return;
  lobby->View()->Unregister(RpcNames::OnRoomDataRequested);
  lobby->View()->Unregister(RpcNames::OnRoomDataReceived);
}

void LobbyRoomSynchronizer::OnInitialized(NetworkingRoom* initialized) {
  // Stored before the request goes out, because OnRoomDataReceived drops data that arrives while
  // no room is set.
  room = initialized;
  GameLobby* lobby = Unit();
  if (lobby == nullptr || lobby->View() == nullptr) return;
  if (!Network::IsMasterClient()) {
    lobby->View()->Rpc(RpcNames::OnRoomDataRequested, Service::RpcTarget::MasterClient);
    return;
  }
  // Only the master at this moment broadcasts changes; a later master does not.
  Unsubscribe();
  for (Networking::RoomParameterBase* parameter : room->RoomParameters()) {
    if (parameter == nullptr) continue;
    const std::uint64_t token =
        parameter->Changed.Add([this](Networking::RoomParameterBase* p) { OnParameterChanged(p); });
    // The token is the only way to remove a lambda handler later, so it is kept beside its
    // parameter.
    subscribed.emplace_back(parameter, token);
  }
}

void LobbyRoomSynchronizer::OnDisposed(NetworkingRoom* disposed) {
  // A late disposal of an earlier room must not cut the subscriptions of the one that replaced it.
  if (disposed != room.get()) return;
  Unsubscribe();
  room = nullptr;
}

// Clearing the list makes repeated calls harmless. Before subscribing, it also keeps a parameter
// from having two handlers, which would send each change twice.
void LobbyRoomSynchronizer::Unsubscribe() {
  for (auto& [parameter, token] : subscribed) parameter->Changed.Remove(token);
  subscribed.clear();
}

void LobbyRoomSynchronizer::OnRoomDataRequested(const Networking::MessageInfo& info) {
  // The role is checked again on arrival, since it may have moved while the request was on its
  // way.
  if (room == nullptr || !Network::IsMasterClient()) return;
  GameLobby* lobby = Unit();
  if (lobby == nullptr || lobby->View() == nullptr) return;
  lobby->View()->RpcTo(info.sender, RpcNames::OnRoomDataReceived, Service::Bytes(room->GetDataBytes()));
}

// Which parameter changed does not matter: the full set is sent, so a receiver needs no earlier
// state.
void LobbyRoomSynchronizer::OnParameterChanged(Networking::RoomParameterBase*) {
  if (room == nullptr) return;
  GameLobby* lobby = Unit();
  if (lobby == nullptr || lobby->View() == nullptr) return;
  lobby->View()->Rpc(RpcNames::OnRoomDataReceived, Service::RpcTarget::Others, Service::Bytes(room->GetDataBytes()));
}

void LobbyRoomSynchronizer::OnRoomDataReceived(const std::vector<std::uint8_t>& bytes) {
  Networking::NetworkingRoom* current = room.get();
  if (current == nullptr) {
    Engine::Debug::LogWarning("Room data arrived outside a room", this);
    return;
  }
  current->SetDataBytes(bytes);
  // One line per received set, the grid indices in room order: what this client plays with.
  std::string line = "Room settings from the master:";
  // Bytes 3, 0 and 7 are logged as " 3,0,7"; the log stops after 32 values, while all bytes were
  // applied above.
  for (std::size_t i = 0; i < bytes.size() && i < 32; ++i) line += (i == 0 ? " " : ",") + std::to_string(bytes[i]);
  Engine::Debug::Log(line);
  // Raised after the bytes are applied, so listeners read the new values.
  DataApplied.Invoke(current);
}

}  // namespace Gameplay
