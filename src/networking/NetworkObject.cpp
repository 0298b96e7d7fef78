/*
 * Hands pose reads and writes of one networked object to the session's client, keyed by the
 * object's view id.
 */
#include "src/networking/NetworkObject.h"

#include "src/networking/NetworkSession.h"

namespace Gameplay::Networking {

// Building the view offers it to the session under the reported id.
NetworkObject::NetworkObject(NetworkSession& session, const Service::NetObject& info)
    : info_(info), view_(info.viewId, &session) {}

NetworkObject::~NetworkObject() = default;

void NetworkObject::SetLocalState(const TransformState& state) {
  view_.Session().client().SetLocalState(ViewId(), state);
}

bool NetworkObject::GetRemoteState(TransformState& state) {
  return view_.Session().client().GetRemoteState(ViewId(), state);
}

}  // namespace Gameplay::Networking
