#pragma once
// The model of one room member, keyed by actor number by the lobby's players ability.
#include <string>
#include "engine/core/Ref.h"

#include "engine/core/Event.h"
#include "service/client/ClientTypes.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Gameplay::Networking {

class NetworkingPlayer final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  NetworkingPlayer();
  ~NetworkingPlayer() override;

  Engine::Event<NetworkingPlayer*> StatusChanged;

  void SetPlayer(const Service::PlayerInfo& player);
  bool IsInGame() const { return isInGame; }
  // Only a change from true to false is accepted; anything else is logged and ignored.
  void SetIsInGame(bool value);
  void InvokeChanged() { StatusChanged.Invoke(this); }

  int id = 0;
  std::string userId;
  std::string nickname;
  // The member's character (set by the lobby characters when it initialises); not owned.
  Engine::Ref<Engine::Component> character;
  Service::PlayerInfo servicePlayer;

 private:
  bool isInGame = true;
};

}  // namespace Gameplay::Networking
