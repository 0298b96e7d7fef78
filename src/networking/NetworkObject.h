#pragma once
// The local copy of a networked object: built from the template of that name on every client
// when the service reports the object, destroyed when the service reports it gone or the client
// leaves the room. Carries the object's view, so its components register call handlers on it.
#include <memory>

#include "engine/core/Component.h"
#include "service/client/ClientTypes.h"
#include "src/networking/NetworkView.h"

namespace Gameplay::Networking {

class NetworkSession;

// The pose and animation values an object streams on the unreliable channel.
using TransformState = Service::TransformState;

class NetworkObject final : public Engine::Behaviour {
 public:
  NetworkObject(NetworkSession& session, const Service::NetObject& info);
  ~NetworkObject() override;

  int ViewId() const { return info_.viewId; }
  // Actor number of the player the object belongs to.
  int Owner() const { return info_.owner; }
  bool IsMine() const { return info_.isMine; }
  const Service::NetObject& Info() const { return info_; }
  NetworkView& View() { return view_; }

  // The owner's copy sends its pose; the others read the latest one, interpolated. False when no
  // pose of this object has arrived yet.
  void SetLocalState(const TransformState& state);
  bool GetRemoteState(TransformState& state);

 private:
  Service::NetObject info_;
  NetworkView view_;
};

}  // namespace Gameplay::Networking
