#pragma once
// The room's members as player models, kept across scene loads, and the rules for who comes
// back to the lobby after a match.
#include <cstdint>
#include <map>
#include "engine/core/Ref.h"

#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/Ability.h"

namespace Engine {
template <class T>
class Template;
}
namespace Service {
struct PlayerInfo;
}
namespace Gameplay::Networking {
class NetworkingPlayer;
struct MessageInfo;
}  // namespace Gameplay::Networking

namespace Gameplay {

class GameCycle;
class GameLobby;
enum class GameWinType : int;

class LobbyPlayersAbility final : public Vellumtide::UnitFramework::Ability<GameLobby>,
                                  public Vellumtide::LifetimeManagement::ILifetimePerceiver<GameCycle> {
 public:
  // Rooms hold at most this many members; a roster never grows past it.
  static constexpr std::size_t kMaxPlayers = 64;

  LobbyPlayersAbility();
  ~LobbyPlayersAbility() override;

  Networking::NetworkingPlayer* CurrentPlayer() const { return currentPlayer.get(); }
  const std::map<int, Networking::NetworkingPlayer*>& Players() const { return players; }
  Networking::NetworkingPlayer* FindPlayer(int actor) const;

  // Tells every client that the local player stays for another match.
  void PlayAgain();

  // The match object's end (any winner): everyone still in the game is marked as not yet back.
  // Once per match: a second call would mark again members who have already come back.
  void OnGameEnded();
  void OnInitialized(GameCycle* cycle) override;
  void OnDisposed(GameCycle* cycle) override;

  // Configuration: the player model's template (a plain one when null).
  const Engine::Template<Networking::NetworkingPlayer>* networkingPlayerTemplate = nullptr;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnJoinedRoom();
  void OnLeftRoom();
  void OnPlayerEnteredRoom(const Service::PlayerInfo& player);
  void OnPlayerLeftRoom(const Service::PlayerInfo& player);
  void OnGameStarted(GameLobby* lobby);
  void OnMatchEnded(GameCycle* cycle, GameWinType winner);
  void ReceivePlayAgain(int id, const Networking::MessageInfo& info);
  void RemoveFromGame(Networking::NetworkingPlayer* player);

  Engine::Ref<Networking::NetworkingPlayer> currentPlayer;
  std::map<int, Networking::NetworkingPlayer*> players;
  bool matchEnded = false;  // this match's end is handled; cleared when the next one starts
};

}  // namespace Gameplay
