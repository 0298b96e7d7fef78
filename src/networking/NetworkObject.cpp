#include "src/networking/NetworkObject.h"

#include "src/networking/NetworkSession.h"

namespace Gameplay::Networking {

NetworkObject::NetworkObject(NetworkSession& session, const Service::NetObject& info)
    : info_(info), view_(info.viewId, &session) {}

NetworkObject::~NetworkObject() = default;

}  // namespace Gameplay::Networking
