#pragma once
// One service client with the game's views: calls arriving on it are dispatched by view and
// method name. The game runs one session (Network::Session()); tests may run more beside it.
#include <memory>
#include <string_view>
#include <unordered_map>

#include "service/client/Client.h"

namespace Gameplay::Networking {

class NetworkView;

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

 private:
  void ConnectHub();

  std::unique_ptr<Service::Client> client_;
  std::unordered_map<int, NetworkView*> views_;
};

}  // namespace Gameplay::Networking
