#pragma once
// One service client with the game's views: calls arriving on it are dispatched by view and
// method name. The game runs one session (Network::Session()); tests may run more beside it.
#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "service/client/Client.h"

namespace Gameplay::Networking {

class NetworkView;
class NetworkObject;

class NetworkSession {
 public:
  // With relayToHub the service's callbacks are relayed to NetworkCallbacks.
  explicit NetworkSession(bool relayToHub, Service::ClientSettings settings = {});
  ~NetworkSession();
  NetworkSession(const NetworkSession&) = delete;
  NetworkSession& operator=(const NetworkSession&) = delete;

  Service::Client& client() { return *client_; }
  const Service::Client& client() const { return *client_; }
  void Dispatch() { client_->Dispatch(); }

  // Views register themselves; one view per identity (a second one is refused and logged).
  bool AddView(NetworkView* view);
  void RemoveView(NetworkView* view);
  NetworkView* FindView(int viewId) const;
  std::size_t viewCount() const { return views_.size(); }

  // Entry of every arriving call.
  void DeliverCall(const Service::CallInfo& info, const Service::ValueArray& args);

  // The local copy of a networked object, or null.
  NetworkObject* FindObject(int viewId) const;
  std::size_t objectCount() const { return objects_.size(); }

 private:
  void ConnectHub();
  void OnObjectInstantiated(const Service::NetObject& info);
  void OnObjectDestroyed(const Service::NetObject& info);
  void DestroyAllObjects();

  std::unique_ptr<Service::Client> client_;
  std::unordered_map<int, NetworkView*> views_;
  // Local copies by view id; handles read null once the engine destroyed an object.
  std::unordered_map<int, Engine::Ref<NetworkObject>> objects_;
  bool relayToHub_;
};

}  // namespace Gameplay::Networking
