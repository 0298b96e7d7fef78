#pragma once
// The lobby's head line: how many players are ready against the room's capacity ("{0}/{1}"), and
// the start button, shown only to the master client once the room has enough players for a match.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine
namespace Gameplay::Networking {
class NetworkingPlayer;
}
namespace Service {
struct PlayerInfo;
}

namespace UI::Lobby {

class LobbyPanel final
    : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::Networking::NetworkingPlayer> {
 public:
  ~LobbyPanel() override;

  // Configuration.
  Engine::Ref<Engine::Text> counterText;
  Engine::Ref<Engine::Button> startButton;

  void OnInitialized(Gameplay::Networking::NetworkingPlayer* player) override;
  void OnDisposed(Gameplay::Networking::NetworkingPlayer* player) override;

  // The members counted as present: in the game and not still on an ended match's screen.
  static int CountedPlayers();
  void Refresh();

 protected:
  void Construct() override;
  void Destroy() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPlayerStatusChanged(Gameplay::Networking::NetworkingPlayer* player);
  std::vector<std::uint64_t> hubTokens_;
  std::uint64_t clickToken_ = 0;
  std::vector<Engine::Ref<Gameplay::Networking::NetworkingPlayer>> watched_;
};

}  // namespace UI::Lobby
