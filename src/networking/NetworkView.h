#pragma once
// A networked view: an identity that calls are addressed to, with the handlers registered on it
// by method name. Handlers take typed arguments and, optionally, a trailing MessageInfo.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>

#include "service/protocol/Protocol.h"
#include "src/networking/MessageInfo.h"
#include "src/networking/RpcArguments.h"
#include "src/networking/RpcNames.h"

namespace Gameplay::Networking {

class NetworkSession;

class NetworkView {
 public:
  // Registers with the session (the game's own session when none is given).
  explicit NetworkView(int viewId, NetworkSession* session = nullptr);
  ~NetworkView();
  NetworkView(const NetworkView&) = delete;
  NetworkView& operator=(const NetworkView&) = delete;

  int ViewId() const { return viewId_; }
  NetworkSession& Session() const { return *session_; }

  // view.Register<int, std::uint8_t>("SetGameLobbyColor", [](int owner, std::uint8_t colour) {...});
  // view.Register<int>("OnVotedFor", fn(int voter, const MessageInfo& info));
  // Who may send is declared once per call name in the call index (RpcNames.h, kRpcIndex): a
  // handler registered without a rule takes its name's rule from there, so a master-only call is
  // master-only wherever it is handled. A rule given here replaces it (for calls off the index).
  template <class... A, class F>
  void Register(const std::string& method, F&& handler) {
    Register<A...>(method, std::forward<F>(handler), SenderRuleOf(method));
  }
  template <class... A, class F>
  void Register(const std::string& method, F&& handler, SenderRule rule) {
    constexpr bool withInfo = std::is_invocable_v<F&, const A&..., const MessageInfo&>;
    static_assert(withInfo || std::is_invocable_v<F&, const A&...>,
                  "the handler must take the listed argument types, optionally followed by MessageInfo");
    Entry entry;
    entry.rule = rule;
    entry.invoke = [fn = std::forward<F>(handler), rule](const MessageInfo& info,
                                                         const Service::ValueArray& args) mutable -> Outcome {
      std::tuple<A...> values;
      if (!ReadRpcArguments<A...>(args, values)) return Outcome::BadArguments;
      if (rule == SenderRule::NamedPlayer && !NamesSender<A...>(values, info.sender)) return Outcome::WrongSender;
      std::apply(
          [&](auto&... v) {
            if constexpr (withInfo) {
              fn(v..., info);
            } else {
              fn(v...);
            }
          },
          values);
      return Outcome::Handled;
    };
    handlers_[method] = std::make_shared<const Entry>(std::move(entry));
  }
  void Unregister(const std::string& method) { handlers_.erase(method); }
  bool HasHandler(std::string_view method) const;

  // Sends a call on this view; false (logged by the service) when refused locally.
  template <class... A>
  bool Rpc(std::string_view method, Service::RpcTarget target, const A&... args) {
    return SendRaw(method, target, WriteRpcArguments(args...), 0);
  }
  template <class... A>
  bool RpcTo(int actor, std::string_view method, const A&... args) {
    return SendRaw(method, Service::RpcTarget::Player, WriteRpcArguments(args...), actor);
  }
  bool SendRaw(std::string_view method, Service::RpcTarget target, const Service::ValueArray& args, int actor);

  // A buffered call (AllBuffered or AllBufferedViaServer) that carries state: it replaces, in the
  // room's cache, the earlier call of this method on this view about the same player (keyActor,
  // 0 for none), and leaves the cache when that player leaves the room. Late joiners then learn
  // only the latest state: view.RpcKeyed(SetGameLobbyColor, RpcTarget::AllBuffered, owner, owner, c).
  template <class... A>
  bool RpcKeyed(std::string_view method, Service::RpcTarget target, int keyActor, const A&... args) {
    return SendKeyed(method, target, WriteRpcArguments(args...), Service::CacheKey{std::string(method), keyActor});
  }
  bool SendKeyed(std::string_view method, Service::RpcTarget target, const Service::ValueArray& args,
                 const Service::CacheKey& key);

  // Runs the handler of an arriving call; logs and drops unknown names, ill-typed arguments
  // and calls from a sender the handler's rule does not accept.
  void Deliver(const MessageInfo& info, std::string_view method, const Service::ValueArray& args);

 private:
  enum class Outcome { Handled, BadArguments, WrongSender };
  struct Entry {
    SenderRule rule = SenderRule::Anyone;
    std::function<Outcome(const MessageInfo&, const Service::ValueArray&)> invoke;
  };
  // A call that names its acting player in its first (int) argument must come from that player.
  template <class... A>
  static bool NamesSender(const std::tuple<A...>& values, int sender) {
    if constexpr (sizeof...(A) == 0) {
      return false;
    } else if constexpr (std::is_same_v<std::tuple_element_t<0, std::tuple<A...>>, int>) {
      return std::get<0>(values) == sender;
    } else {
      return false;
    }
  }

  int viewId_;
  NetworkSession* session_;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, std::shared_ptr<const Entry>, NameHash, std::equal_to<>> handlers_;
};

}  // namespace Gameplay::Networking
