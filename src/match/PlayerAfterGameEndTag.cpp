#include "src/match/PlayerAfterGameEndTag.h"

#include "engine/core/GameObject.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/networking/NetworkingPlayer.h"

namespace Gameplay {

VELLUMTIDE_LIFETIME_TYPE(PlayerAfterGameEndTag, Vellumtide::LifetimeManagement::LifetimeBehaviour);

PlayerAfterGameEndTag::~PlayerAfterGameEndTag() = default;

void PlayerAfterGameEndTag::Destroy() {
  LifetimeBehaviour::Destroy();
  // When the whole member goes, nobody is left to recount.
  if (gameObject()->IsDestroyRequested()) return;
  if (auto* player = GetComponent<Networking::NetworkingPlayer>()) player->InvokeChanged();
}

}  // namespace Gameplay
