#pragma once
// The long-lived lobby unit: follows the client from the menu into a room's lobby, into a match,
// back into the lobby and out to the menu. Owns the scene transitions, the start and play-again
// calls, and the lobby view (999) on which all lobby traffic travels.
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Ref.h"

#include "engine/core/Event.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/Unit.h"
#include "src/match/GameState.h"
#include "src/match/ImpostorPick.h"

namespace Gameplay::Networking {
class NetworkingRoom;
class NetworkView;
struct MessageInfo;
}  // namespace Gameplay::Networking

namespace Gameplay {

class GameLobby final : public Vellumtide::UnitFramework::Unit<GameLobby>,
                        public Vellumtide::LifetimeManagement::ILifetimePerceiver<Networking::NetworkingRoom> {
 public:
  GameLobby();
  ~GameLobby() override;

  // The lobby among the loaded objects (searched while none was found yet), or null.
  static GameLobby* Instance();

  GameState State() const { return _state; }
  // Stores a new state and raises StateChanged; the same state changes nothing.
  void SetState(GameState state);

  // The master's start button. Refused (logged) when the room has too few players for one
  // impostor.
  void StartGame();
  // True when the room's members are enough for at least one impostor.
  bool EnoughPlayersToStart() const;
  // The minimum-players table in force: minPlayersTable when set, else the settings' table.
  std::vector<MinPlayersEntry> MinPlayersTable() const;
  // The end-of-match screen's play-again button. Ends the match on the lobby's side first if
  // nothing has yet, so the lobby always starts again from one local character.
  void PlayAgain();
  // Ends the match on the lobby's side (any winner): members still in it are marked as not yet
  // back, and the local character goes on every client. The match object's end leads here; a
  // second call in the same match, or a call outside a match, changes nothing.
  void EndMatch();

  // Raised on every client when a match starts, and after every change of state.
  Engine::Event<GameLobby*> GameStarted;
  Engine::Event<GameLobby*> StateChanged;

  // The lobby view (999); null until the lobby is constructed.
  Networking::NetworkView* View() const { return view.get(); }
  Networking::NetworkingRoom* Room() const { return room.get(); }

  void OnInitialized(Networking::NetworkingRoom* initialized) override;
  void OnDisposed(Networking::NetworkingRoom* disposed) override;

  // Configuration (set before the object wakes).
  std::string lobbySceneName = "Lobby";
  std::string gameSceneName = "Game";
  std::string menuSceneName = "Menu";
  // Empty: the settings controller's table (or the shipped one without a controller).
  std::vector<MinPlayersEntry> minPlayersTable;

 protected:
  void Construct() override;
  void Initialize() override;
  void Dispose() override;
  void Destroy() override;

 private:
  void ReceiveStartGame(const Networking::MessageInfo& info);

  GameState _state = GameState::Menu;
  std::unique_ptr<Networking::NetworkView> view;
  Engine::Ref<Networking::NetworkingRoom> room;
  bool isInstance_ = false;
};

}  // namespace Gameplay
