#pragma once
// One service client with the game's views: calls arriving on it are dispatched by view and
// method name. The game runs one session (Network::Session()); tests may run more beside it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
  // Replays held calls whose view now exists, then the service's new traffic.
  void Dispatch();

  // Views register themselves; one view per identity (a second one is refused and logged).
  bool AddView(NetworkView* view);
  void RemoveView(NetworkView* view);
  NetworkView* FindView(int viewId) const;
  std::size_t viewCount() const { return views_.size(); }

  // Entry of every arriving call.
  void DeliverCall(const Service::CallInfo& info, const Service::ValueArray& args);

  // Calls for this view are kept, in order, while no view has the identity, and handed to it
  // at the first dispatch after it registers (the match view while the game scene loads).
  // The hold ends then, or when the client leaves the room; a call without a view is otherwise
  // dropped. At most kMaxHeldCalls are kept.
  void HoldCallsFor(int viewId);
  std::size_t heldCallCount() const { return held_.size(); }
  static constexpr std::size_t kMaxHeldCalls = 256;

  // Raised events of a code go to the handler set for it (one per code; an empty one removes it);
  // events of other codes are ignored.
  using EventHandler = std::function<void(const Service::EventInfo&, const Service::Value&)>;
  void SetEventHandler(std::uint8_t code, EventHandler handler);

  // The local copy of a networked object, or null.
  NetworkObject* FindObject(int viewId) const;
  std::size_t objectCount() const { return objects_.size(); }

 private:
  void ConnectHub();
  void OnObjectInstantiated(const Service::NetObject& info);
  void OnObjectDestroyed(const Service::NetObject& info);
  void DestroyAllObjects();

  struct HeldCall {
    int sender;
    int viewId;
    std::string method;
    bool local;
    Service::ValueArray args;
  };
  void ReplayHeldCalls();

  std::unique_ptr<Service::Client> client_;
  std::unordered_set<int> holding_;
  std::vector<HeldCall> held_;
  std::unordered_map<int, NetworkView*> views_;
  std::unordered_map<std::uint8_t, EventHandler> eventHandlers_;
  // Local copies by view id; handles read null once the engine destroyed an object.
  std::unordered_map<int, Engine::Ref<NetworkObject>> objects_;
  bool relayToHub_;
};

}  // namespace Gameplay::Networking
