/*
 * Connects one view id to its session: outgoing calls go to the session's client, arriving ones
 * come through Deliver() to the handler registered under the method name. The constructor
 * registers the view and the destructor removes it, so the session must outlive the view.
 */
#include "src/networking/NetworkView.h"

#include <string>

#include "engine/core/Log.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkSession.h"

namespace Gameplay::Networking {

NetworkView::NetworkView(int viewId, NetworkSession* session)
    : viewId_(viewId), session_(session != nullptr ? session : &Network::Session()) {
  // The result is not kept: a view refused for a duplicate id can still send, but the session
  // delivers no calls to it.
  session_->AddView(this);
}

NetworkView::~NetworkView() {
  session_->RemoveView(this);
}

bool NetworkView::HasHandler(std::string_view method) const {
  return handlers_.find(method) != handlers_.end();
}

bool NetworkView::SendRaw(std::string_view method, Service::RpcTarget target, const Service::ValueArray& args,
                          int actor) {
  // Rpc() passes actor 0; RpcTo() passes the addressed player.
  return session_->client().Rpc(viewId_, method, target, args, actor);
}

bool NetworkView::SendKeyed(std::string_view method, Service::RpcTarget target, const Service::ValueArray& args,
                            const Service::CacheKey& key) {
  return session_->client().Rpc(viewId_, method, target, args, key);
}

void NetworkView::Deliver(const MessageInfo& info, std::string_view method, const Service::ValueArray& args) {
  auto found = handlers_.find(method);
  if (found == handlers_.end()) {
    Engine::Debug::LogError("Dropped call \"" + std::string(method) + "\" on view " + std::to_string(viewId_) +
                            ": no such method");
    return;
  }
  // Held so a handler that unregisters its own method cannot pull the function from under itself.
  std::shared_ptr<const Entry> entry = found->second;
  // Checked before the arguments are read, against the master at the moment of delivery, not of
  // sending.
  if (entry->rule == SenderRule::MasterClient && info.sender != session_->client().MasterActor()) {
    Engine::Debug::LogError("Dropped call \"" + std::string(method) + "\" from " + std::to_string(info.sender) +
                            ": the sender is not the master client");
    return;
  }
  // The NamedPlayer rule is checked inside invoke, as it needs the decoded arguments: a first
  // argument of 3 sent by actor 5 gives WrongSender, and the handler does not run.
  switch (entry->invoke(info, args)) {
    case Outcome::Handled:
      break;
    case Outcome::BadArguments:
      Engine::Debug::LogError("Dropped call \"" + std::string(method) + "\" on view " + std::to_string(viewId_) +
                              ": wrong argument types or count (" + std::to_string(args.size()) + " given)");
      break;
    case Outcome::WrongSender:
      Engine::Debug::LogError("Dropped call \"" + std::string(method) + "\" from " + std::to_string(info.sender) +
                              ": it names another player");
      break;
  }
}

}  // namespace Gameplay::Networking
