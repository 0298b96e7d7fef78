#pragma once
// Keeps every client's room parameters equal to the master client's: a newcomer asks once,
// the master answers it alone, and later changes on the master go to all others.
#include <cstdint>
#include <vector>
#include "engine/core/Ref.h"

#include "engine/core/Event.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/Ability.h"

namespace Gameplay::Networking {
class NetworkingRoom;
class RoomParameterBase;
struct MessageInfo;
}  // namespace Gameplay::Networking

namespace Gameplay {

class GameLobby;

class LobbyRoomSynchronizer final
    : public Vellumtide::UnitFramework::Ability<GameLobby>,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<Networking::NetworkingRoom> {
 public:
  LobbyRoomSynchronizer();
  ~LobbyRoomSynchronizer() override;

  void OnInitialized(Networking::NetworkingRoom* initialized) override;
  void OnDisposed(Networking::NetworkingRoom* disposed) override;

  Networking::NetworkingRoom* Room() const { return room.get(); }

  // Raised after room data from the master was applied. A received switch value raises no
  // Changed of its parameter (so it is never sent on again); views that show it listen here.
  Engine::Event<Networking::NetworkingRoom*> DataApplied;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnRoomDataRequested(const Networking::MessageInfo& info);
  void OnRoomDataReceived(const std::vector<std::uint8_t>& bytes);
  void OnParameterChanged(Networking::RoomParameterBase* parameter);
  void Unsubscribe();

  Engine::Ref<Networking::NetworkingRoom> room;
  // The parameters whose change handler is ours, with the handler's token.
  std::vector<std::pair<Networking::RoomParameterBase*, std::uint64_t>> subscribed;
};

}  // namespace Gameplay
