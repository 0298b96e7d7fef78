#pragma once
// Two music tracks, both playing, one audible at a time: the menu's in the menu, the other in a
// room's lobby and its match. Cross-fades over half a second whenever the lobby's state changes.
#include "engine/core/Ref.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class AudioSource;
}
namespace Gameplay {
class GameLobby;
}

namespace SaveManagement {

class MusicController final : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                              public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::GameLobby> {
 public:
  static constexpr float kCrossFade = 0.5f;
  ~MusicController() override;

  // Configuration.
  Engine::Ref<Engine::AudioSource> menuMusic;
  Engine::Ref<Engine::AudioSource> gameMusic;

  void OnInitialized(Gameplay::GameLobby* lobby) override;
  void OnDisposed(Gameplay::GameLobby* lobby) override;

 protected:
  void Destroy() override;

 private:
  void OnStateChanged(Gameplay::GameLobby* lobby);
  Engine::Ref<Gameplay::GameLobby> lobby_;
};

}  // namespace SaveManagement
