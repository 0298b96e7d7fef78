#include "src/networking/NetworkSession.h"

#include <string>

#include "engine/core/Log.h"
#include "src/networking/MessageInfo.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkView.h"

namespace Gameplay::Networking {

namespace {
// The service reports through its own sink; warnings and errors reach the engine log.
Service::ClientSettings WithLog(Service::ClientSettings settings) {
  if (!settings.log) {
    settings.log = [](Service::LogLevel level, std::string_view message) {
      if (level == Service::LogLevel::Error) {
        Engine::Debug::LogError(std::string("Service: ") + std::string(message));
      } else if (level == Service::LogLevel::Warning) {
        Engine::Debug::LogWarning(std::string("Service: ") + std::string(message));
      }
    };
  }
  return settings;
}
}  // namespace

NetworkSession::NetworkSession(bool relayToHub, Service::ClientSettings settings)
    : client_(std::make_unique<Service::Client>(WithLog(std::move(settings)))) {
  client_->Callbacks().unhandledRpc = [this](const Service::CallInfo& info, const Service::ValueArray& args) {
    DeliverCall(info, args);
  };
  if (relayToHub) ConnectHub();
}

NetworkSession::~NetworkSession() = default;

void NetworkSession::ConnectHub() {
  Service::ClientCallbacks& cb = client_->Callbacks();
  cb.connected = [] { NetworkCallbacks::OnConnected(); };
  cb.disconnected = [](Service::DisconnectCause cause) { NetworkCallbacks::OnDisconnected(cause); };
  cb.joinedLobby = [] { NetworkCallbacks::OnJoinedLobby(); };
  cb.leftLobby = [] { NetworkCallbacks::OnLeftLobby(); };
  cb.roomListUpdated = [](const std::vector<Service::RoomInfo>& rooms) { NetworkCallbacks::OnRoomListUpdate(rooms); };
  cb.joinedRoom = [] { NetworkCallbacks::OnJoinedRoom(); };
  cb.joinRoomFailed = [](Service::ErrorCode code, const std::string& message) {
    NetworkCallbacks::OnJoinRoomFailed(static_cast<std::int16_t>(code), message);
  };
  cb.joinRandomFailed = [](Service::ErrorCode code, const std::string& message) {
    NetworkCallbacks::OnJoinRandomFailed(static_cast<std::int16_t>(code), message);
  };
  cb.leftRoom = [] { NetworkCallbacks::OnLeftRoom(); };
  cb.playerEntered = [](const Service::PlayerInfo& p) { NetworkCallbacks::OnPlayerEnteredRoom(p); };
  cb.playerLeft = [](const Service::PlayerInfo& p) { NetworkCallbacks::OnPlayerLeftRoom(p); };
  cb.masterClientSwitched = [](const Service::PlayerInfo& p) { NetworkCallbacks::OnMasterClientSwitched(p); };
}

bool NetworkSession::AddView(NetworkView* view) {
  auto [it, added] = views_.emplace(view->ViewId(), view);
  if (!added && it->second != view) {
    Engine::Debug::LogError("A networked view with id " + std::to_string(view->ViewId()) + " already exists");
    return false;
  }
  return true;
}

void NetworkSession::RemoveView(NetworkView* view) {
  auto found = views_.find(view->ViewId());
  if (found != views_.end() && found->second == view) views_.erase(found);
}

NetworkView* NetworkSession::FindView(int viewId) const {
  auto found = views_.find(viewId);
  return found == views_.end() ? nullptr : found->second;
}

void NetworkSession::DeliverCall(const Service::CallInfo& info, const Service::ValueArray& args) {
  NetworkView* view = FindView(info.viewId);
  if (view == nullptr) {
    Engine::Debug::LogError("Dropped call \"" + std::string(info.method) + "\": no view " +
                            std::to_string(info.viewId));
    return;
  }
  view->Deliver(MessageInfo{info.sender, info.viewId, info.local}, info.method, args);
}

}  // namespace Gameplay::Networking
