#include "src/match/GameLobby.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/lifetime/SingleObject.h"
#include "src/match/GameCycle.h"
#include "src/match/LobbyCharacters.h"
#include "src/match/LobbyCharactersAbility.h"
#include "src/match/LobbyPlayersAbility.h"
#include "src/networking/MessageInfo.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkSession.h"
#include "src/networking/NetworkView.h"
#include "src/networking/NetworkingRoom.h"
#include "src/networking/RpcNames.h"

namespace Gameplay {

using Networking::Network;
using Networking::NetworkingRoom;

VELLUMTIDE_LIFETIME_TYPE(GameLobby, Vellumtide::UnitFramework::Unit<GameLobby>,
                         Vellumtide::LifetimeManagement::ILifetimePerceiver<NetworkingRoom>);

namespace {
using Single = Vellumtide::LifetimeManagement::SingleObject<GameLobby>;
}

GameLobby::GameLobby() = default;

GameLobby::~GameLobby() {
  Single::Release(this);
}

GameLobby* GameLobby::Instance() {
  return Single::Find();
}

void GameLobby::SetState(GameState state) {
  if (state == _state) return;
  _state = state;
  StateChanged.Invoke(this);
}

void GameLobby::Construct() {
  Unit::Construct();
  // A second lobby (a scene built one again) destroys itself: the first one stays.
  if (!Single::Claim(this)) return;
  isInstance_ = true;
  // The view exists before the abilities initialise and register their calls on it.
  view = std::make_unique<Networking::NetworkView>(static_cast<int>(Networking::NetworkViewIDs::GameLobby));
}

void GameLobby::Initialize() {
  Unit::Initialize();
  if (!isInstance_) return;
  view->Register<>(
      Networking::RpcNames::ReceiveStartGame, [this](const Networking::MessageInfo& info) { ReceiveStartGame(info); },
      Networking::SenderRuleOf(Networking::RpcNames::ReceiveStartGame));
}

void GameLobby::Dispose() {
  Unit::Dispose();
  if (view) view->Unregister(Networking::RpcNames::ReceiveStartGame);
}

void GameLobby::Destroy() {
  Unit::Destroy();
  view.reset();
}

void GameLobby::StartGame() {
  if (!Network::IsMasterClient()) {
    Engine::Debug::LogError("Only master client is allowed to start game", this);
    return;
  }
  if (_state != GameState::Lobby) {
    Engine::Debug::LogError(std::string("Cannot start game from ") + ToString(_state), this);
    return;
  }
  if (!EnoughPlayersToStart()) {
    const int minimum = MinPlayersFor(1, MinPlayersTable());
    Engine::Debug::LogError("Cannot start game with " + std::to_string(Network::Players().size()) +
                                " players: one impostor needs " +
                                (minimum > 0 ? std::to_string(minimum) : std::string("an entry in the table")),
                            this);
    return;
  }
  // Closed for good: a match in progress takes nobody new, also not after it ends.
  Network::SetRoomOpen(false);
  view->Rpc(Networking::RpcNames::ReceiveStartGame, Service::RpcTarget::All);
}

std::vector<MinPlayersEntry> GameLobby::MinPlayersTable() const {
  return !minPlayersTable.empty() ? minPlayersTable : CurrentMinPlayersTable();
}

bool GameLobby::EnoughPlayersToStart() const {
  const int requested = room != nullptr && room->ImpostersCount() != nullptr ? room->ImpostersCount()->Value() : 1;
  return ImpostorCountFor(requested, static_cast<int>(Network::Players().size()), MinPlayersTable()) > 0;
}

void GameLobby::ReceiveStartGame(const Networking::MessageInfo&) {
  // The view's sender rule already dropped a call that does not come from the master client.
  // The match view exists once the game scene is built at the end of this frame; its calls may
  // arrive before that (in the same batch as this one) and wait for it instead of being lost.
  Network::Session().HoldCallsFor(static_cast<int>(Networking::NetworkViewIDs::Game));
  SetState(GameState::Game);
  Network::LoadLevel(gameSceneName);
  GameStarted.Invoke(this);
}

void GameLobby::PlayAgain() {
  if (_state != GameState::Game) {
    Engine::Debug::LogError(std::string("Cannot play again in ") + ToString(_state) + " state", this);
    return;
  }
  // Without it the old character (with its brain and spectator) would stay beside the one the
  // lobby scene creates.
  EndMatch();
  if (auto* players = GetAbility<LobbyPlayersAbility>()) players->PlayAgain();
  SetState(GameState::Lobby);
  Network::LoadLevel(lobbySceneName);
}

void GameLobby::EndMatch() {
  if (_state != GameState::Game) return;  // no match to end
  if (auto* players = GetAbility<LobbyPlayersAbility>()) players->OnGameEnded();
  if (auto* characters = GetAbility<LobbyCharactersAbility>()) characters->OnGameEnded();
}

void GameLobby::OnInitialized(NetworkingRoom* initialized) {
  if (!isInstance_) return;
  Engine::Debug::Log("Loading scene " + lobbySceneName, this);
  SetState(GameState::Lobby);
  room = initialized;
  Network::LoadLevel(lobbySceneName);
}

void GameLobby::OnDisposed(NetworkingRoom* disposed) {
  if (!isInstance_ || disposed != room.get()) return;
  room = nullptr;
  DestroyAllCharacters();
  Engine::SceneManager::LoadSceneAsync(menuSceneName);
  SetState(GameState::Menu);
}

}  // namespace Gameplay
