/*
 * Copies a member's service data into plain fields and tells StatusChanged listeners after each
 * accepted update.
 */
#include "src/networking/NetworkingPlayer.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace Gameplay::Networking {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(NetworkingPlayer, LifetimeBehaviour);

NetworkingPlayer::NetworkingPlayer() = default;
NetworkingPlayer::~NetworkingPlayer() = default;

void NetworkingPlayer::SetPlayer(const Service::PlayerInfo& player) {
  servicePlayer = player;
  id = player.actor;
  userId = player.userId;
  nickname = player.nickname;
  // Raised once all fields are assigned, so listeners see one consistent member; it fires even
  // when nothing differs.
  StatusChanged.Invoke(this);
}

void NetworkingPlayer::SetIsInGame(bool value) {
  // Passing true, or false a second time, ends here without raising StatusChanged.
  if (value || !isInGame) {
    // A member who left never comes back into the game under the same model.
    Engine::Debug::LogException(std::logic_error("Not implemented: IsInGame can only change from true to false"), this);
    return;
  }
  isInGame = false;
  StatusChanged.Invoke(this);
}

}  // namespace Gameplay::Networking
