/*
 * Joins one service client to the game's views and to local copies of networked objects.
 * Dispatch() first replays held calls and then pumps the client, whose callbacks lead into
 * DeliverCall(), the object methods, the event handlers and, when relaying, NetworkCallbacks.
 * Calls find their view by id in views_, which does not own the views; a call without a view is
 * kept only if HoldCallsFor() named its id beforehand. Leaving the room drops holds, held calls
 * and objects, while event handlers stay.
 */
#include "src/networking/NetworkSession.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/Types.h"
#include "src/networking/MessageInfo.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkView.h"

namespace Gameplay::Networking {

namespace {
// The service reports through its own sink; warnings and errors reach the engine log.
Service::ClientSettings WithLog(Service::ClientSettings settings) {
  // A sink supplied by the caller is kept untouched; the default one drops every level other than
  // Error and Warning.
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
    : client_(std::make_unique<Service::Client>(WithLog(std::move(settings)))), relayToHub_(relayToHub) {
  Service::ClientCallbacks& cb = client_->Callbacks();
  // The callbacks capture this, which stays valid because the session owns the client and can be
  // neither copied nor moved.
  cb.unhandledRpc = [this](const Service::CallInfo& info, const Service::ValueArray& args) { DeliverCall(info, args); };
  cb.objectInstantiated = [this](const Service::NetObject& info) { OnObjectInstantiated(info); };
  cb.objectDestroyed = [this](const Service::NetObject& info) { OnObjectDestroyed(info); };
  cb.eventReceived = [this](const Service::EventInfo& info, const Service::Value& data) {
    auto found = eventHandlers_.find(info.code);
    if (found == eventHandlers_.end()) return;
    const EventHandler handler = found->second;  // the handler may replace itself
    handler(info, data);
  };
  // The service forgets a room's objects when the client leaves it; so do their local copies.
  cb.leftRoom = [this] {
    // Holds and objects go before the relay, so subscribers to LeftRoom already see a session with
    // no held calls and no objects.
    holding_.clear();
    held_.clear();
    DestroyAllObjects();
    if (relayToHub_) NetworkCallbacks::OnLeftRoom();
  };
  // Does not touch leftRoom, which is set above for every session because the cleanup is needed
  // with or without a hub.
  if (relayToHub) ConnectHub();
}

NetworkSession::~NetworkSession() {
  // Views of objects that outlive the session must not reach back into it.
  for (auto& [id, object] : objects_) {
    // Done in the destructor body, while views_ still exists, because a view's destructor calls
    // RemoveView(). An object the engine has already destroyed reads null and is skipped.
    if (NetworkObject* o = object.get()) Engine::Object::DestroyImmediate(o->gameObject());
  }
}

NetworkObject* NetworkSession::FindObject(int viewId) const {
  auto found = objects_.find(viewId);
  return found == objects_.end() ? nullptr : found->second.get();
}

void NetworkSession::OnObjectInstantiated(const Service::NetObject& info) {
  // A repeated report of a living object is ignored. If the engine destroyed the earlier copy, its
  // handle reads null, so a new copy is built and replaces the stale entry.
  if (FindObject(info.viewId) != nullptr) return;
  const Engine::TemplateBase* templ = Engine::TemplateBase::Find(info.templateName);
  if (templ == nullptr) {
    Engine::Debug::LogError("No template named \"" + info.templateName + "\" for networked object " +
                            std::to_string(info.viewId));
    return;
  }
  Engine::GameObject* root = templ->InstantiateInactive();
  if (root == nullptr) return;  // the engine logged why
  root->transform()->set_position(Engine::Vector3(info.position.x, info.position.y, info.position.z));
  // This constructor call passes w first, then x, y and z.
  root->transform()->set_rotation(
      Engine::Quaternion(info.rotation.w, info.rotation.x, info.rotation.y, info.rotation.z));
  // Added before activation so the template's components find it when they wake.
  NetworkObject* object = root->AddComponent<NetworkObject>(*this, info);
  objects_[info.viewId] = Engine::Ref<NetworkObject>(object);
  root->SetActive(true);
}

void NetworkSession::OnObjectDestroyed(const Service::NetObject& info) {
  auto found = objects_.find(info.viewId);
  if (found == objects_.end()) return;
  if (NetworkObject* object = found->second.get()) Engine::Object::Destroy(object->gameObject());
  // Erased even when the handle was already null, so objectCount() does not keep counting the
  // object.
  objects_.erase(found);
}

void NetworkSession::DestroyAllObjects() {
  for (auto& [id, object] : objects_) {
    if (NetworkObject* o = object.get()) Engine::Object::Destroy(o->gameObject());
  }
  objects_.clear();
}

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
  cb.playerEntered = [](const Service::PlayerInfo& p) { NetworkCallbacks::OnPlayerEnteredRoom(p); };
  cb.playerLeft = [](const Service::PlayerInfo& p) { NetworkCallbacks::OnPlayerLeftRoom(p); };
  cb.masterClientSwitched = [](const Service::PlayerInfo& p) { NetworkCallbacks::OnMasterClientSwitched(p); };
}

void NetworkSession::SetEventHandler(std::uint8_t code, EventHandler handler) {
  // An empty std::function must not be stored: the event callback invokes whatever it finds, and
  // calling an empty one throws.
  if (handler) {
    eventHandlers_[code] = std::move(handler);
  } else {
    eventHandlers_.erase(code);
  }
}

bool NetworkSession::AddView(NetworkView* view) {
  // emplace leaves an existing entry alone, so the first view keeps the id and the refused one is
  // simply not reachable by calls.
  auto [it, added] = views_.emplace(view->ViewId(), view);
  if (!added && it->second != view) {
    Engine::Debug::LogError("A networked view with id " + std::to_string(view->ViewId()) + " already exists");
    return false;
  }
  return true;
}

void NetworkSession::RemoveView(NetworkView* view) {
  auto found = views_.find(view->ViewId());
  // The pointer is compared because a refused view also gets here from its destructor; by id alone
  // it would unregister the view that holds the id.
  if (found != views_.end() && found->second == view) views_.erase(found);
}

NetworkView* NetworkSession::FindView(int viewId) const {
  auto found = views_.find(viewId);
  return found == views_.end() ? nullptr : found->second;
}

void NetworkSession::Dispatch() {
  // Replay comes first so that a view registered since the last dispatch gets its older calls
  // before new traffic.
  ReplayHeldCalls();
  client_->Dispatch();
}

void NetworkSession::HoldCallsFor(int viewId) {
  // A set, so asking twice for the same id changes nothing.
  holding_.insert(viewId);
}

void NetworkSession::ReplayHeldCalls() {
  if (holding_.empty()) return;
  // Calls of views still missing stay held; the rest go out in arrival order. A handler may
  // hold or receive more, so the list is taken first.
  std::vector<HeldCall> calls;
  calls.swap(held_);
  // Remembers views that got a call in this pass, since a handler may destroy its view and
  // FindView() would then no longer show that it existed.
  std::unordered_set<int> released;
  for (HeldCall& call : calls) {
    NetworkView* view = FindView(call.viewId);
    if (view == nullptr) {
      held_.push_back(std::move(call));
      continue;
    }
    released.insert(call.viewId);
    view->Deliver(MessageInfo{call.sender, call.viewId, call.local}, call.method, call.args);
  }
  // A hold ends once its view exists: later calls go to it directly, and calls arriving after
  // it is gone again are stale.
  for (auto it = holding_.begin(); it != holding_.end();) {
    // With calls held for views 7, 7 and 9 and only view 7 registered, both calls of 7 are
    // delivered and its hold ends, while the call for 9 goes back to held_ and keeps its hold. A
    // hold with no calls and no view yet also stays.
    const bool waiting = std::any_of(held_.begin(), held_.end(), [&](const HeldCall& c) { return c.viewId == *it; });
    if (!waiting && (FindView(*it) != nullptr || released.count(*it) != 0)) {
      it = holding_.erase(it);
    } else {
      ++it;
    }
  }
}

void NetworkSession::DeliverCall(const Service::CallInfo& info, const Service::ValueArray& args) {
  NetworkView* view = FindView(info.viewId);
  // Older held calls of the same view go first, also when the view appeared meanwhile.
  const bool queued =
      std::any_of(held_.begin(), held_.end(), [&](const HeldCall& c) { return c.viewId == info.viewId; });
  // If view 7 registers in the middle of a dispatch while two calls for it are held, a third call
  // is queued behind them instead of overtaking them.
  if ((view == nullptr || queued) && holding_.count(info.viewId) != 0) {
    // The limit is shared by all held views: with 256 calls waiting, the newest is dropped and the
    // older ones are kept.
    if (held_.size() >= kMaxHeldCalls) {
      Engine::Debug::LogError("Dropped call \"" + std::string(info.method) + "\": too many calls wait for view " +
                              std::to_string(info.viewId));
      return;
    }
    // Name and arguments are copied because the held call outlives this function.
    held_.push_back(HeldCall{info.sender, info.viewId, std::string(info.method), info.local, args});
    return;
  }
  if (view == nullptr) {
    Engine::Debug::LogError("Dropped call \"" + std::string(info.method) + "\": no view " +
                            std::to_string(info.viewId));
    return;
  }
  view->Deliver(MessageInfo{info.sender, info.viewId, info.local}, info.method, args);
}

}  // namespace Gameplay::Networking
