/*
 * Keeps one model object per room member, filled by the room callbacks, and uses tag components to
 * track who has yet to return after a match. The end of a GameCycle tags the members still in the
 * game, ReceivePlayAgain removes a member's tag, and the next GameStarted takes out of the game
 * whoever still carries one. The roster map, the local player's reference and the matchEnded flag
 * are shared by all these steps. Models outlive scene loads, so leaving the room is what destroys
 * them.
 */
#include "src/match/LobbyPlayersAbility.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameCycle.h"
#include "src/match/GameLobby.h"
#include "src/match/PlayerAfterGameEndTag.h"
#include "src/networking/MessageInfo.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkView.h"
#include "src/networking/NetworkingPlayer.h"
#include "src/networking/RpcNames.h"

namespace Gameplay {

using Networking::Network;
using Networking::NetworkCallbacks;
using Networking::NetworkingPlayer;
namespace RpcNames = Networking::RpcNames;

VELLUMTIDE_LIFETIME_TYPE(LobbyPlayersAbility, Vellumtide::UnitFramework::Ability<GameLobby>,
                         Vellumtide::LifetimeManagement::ILifetimePerceiver<GameCycle>);

LobbyPlayersAbility::LobbyPlayersAbility() = default;
LobbyPlayersAbility::~LobbyPlayersAbility() = default;

// Each subscription made here has its counterpart in Dispose; a handler added to one must be added
// to the other, or a callback would reach a disposed ability.
void LobbyPlayersAbility::Initialize() {
  Ability::Initialize();
  NetworkCallbacks::JoinedRoom.Add(this, &LobbyPlayersAbility::OnJoinedRoom);
  NetworkCallbacks::LeftRoom.Add(this, &LobbyPlayersAbility::OnLeftRoom);
  NetworkCallbacks::PlayerEnteredRoom.Add(this, &LobbyPlayersAbility::OnPlayerEnteredRoom);
  NetworkCallbacks::PlayerLeftRoom.Add(this, &LobbyPlayersAbility::OnPlayerLeftRoom);
  if (GameLobby* lobby = Unit()) {
    lobby->GameStarted.Add(this, &LobbyPlayersAbility::OnGameStarted);
    if (Networking::NetworkView* view = lobby->View()) {
      // The sender rule is passed along with the handler, and ReceivePlayAgain relies on it: the
      // handler itself does not compare the id with the sender.
      view->Register<int>(
          RpcNames::ReceivePlayAgain,
          [this](int id, const Networking::MessageInfo& info) { ReceivePlayAgain(id, info); },
          Networking::SenderRuleOf(RpcNames::ReceivePlayAgain));
    }
  }
}

void LobbyPlayersAbility::Dispose() {
  Ability::Dispose();
  NetworkCallbacks::JoinedRoom.Remove(this, &LobbyPlayersAbility::OnJoinedRoom);
  NetworkCallbacks::LeftRoom.Remove(this, &LobbyPlayersAbility::OnLeftRoom);
  NetworkCallbacks::PlayerEnteredRoom.Remove(this, &LobbyPlayersAbility::OnPlayerEnteredRoom);
  NetworkCallbacks::PlayerLeftRoom.Remove(this, &LobbyPlayersAbility::OnPlayerLeftRoom);
  if (GameLobby* lobby = Unit()) {
    lobby->GameStarted.Remove(this, &LobbyPlayersAbility::OnGameStarted);
    if (Networking::NetworkView* view = lobby->View()) view->Unregister(RpcNames::ReceivePlayAgain);
  }
}

// Null means the actor never got a model here; a member who has left is still found until the
// local client leaves the room.
NetworkingPlayer* LobbyPlayersAbility::FindPlayer(int actor) const {
  auto found = players.find(actor);
  return found != players.end() ? found->second : nullptr;
}

void LobbyPlayersAbility::PlayAgain() {
  if (currentPlayer == nullptr) {
    Engine::Debug::LogError("No local player to play again", this);
    return;
  }
  // The target includes the sender, so the local client runs ReceivePlayAgain too; that is where
  // its own tag is removed and where it may ask to become master.
  if (GameLobby* lobby = Unit(); lobby && lobby->View())
    lobby->View()->Rpc(RpcNames::ReceivePlayAgain, Service::RpcTarget::All, currentPlayer->id);
}

void LobbyPlayersAbility::OnJoinedRoom() {
  // The service's list holds everyone already there, the local player included.
  const std::vector<Service::PlayerInfo> members = Network::Players();
  // Going through the same handler as later arrivals gives members already present the same
  // duplicate check, limit and model setup.
  for (const Service::PlayerInfo& member : members) OnPlayerEnteredRoom(member);
}

void LobbyPlayersAbility::OnPlayerEnteredRoom(const Service::PlayerInfo& player) {
  // The first model is kept. Overwriting the map entry would strand the old object, because
  // OnLeftRoom destroys only what the map still holds.
  if (players.count(player.actor) != 0) {
    Engine::Debug::LogWarning("Player " + std::to_string(player.actor) + " entered twice", this);
    return;
  }
  // Entries of members who left count as well, since OnPlayerLeftRoom does not erase them. The
  // check comes before the model is built, so a refusal leaves no stray object behind.
  if (players.size() >= kMaxPlayers) {
    Engine::Debug::LogError("Too many players in the room, ignoring " + std::to_string(player.actor), this);
    return;
  }
  NetworkingPlayer* model = nullptr;
  if (networkingPlayerTemplate != nullptr) {
    model = networkingPlayerTemplate->Instantiate();
  } else {
    model = Engine::GameObject::Create("Player")->AddComponent<NetworkingPlayer>();
  }
  if (model == nullptr) {
    Engine::Debug::LogError("Cannot build the player model", this);
    return;
  }
  model->gameObject()->set_name("Player " + std::to_string(player.actor) + " " + player.nickname);
  model->SetPlayer(player);
  // Either sign is enough to recognise the local player. PlayAgain depends on this reference and
  // only logs an error while it is null.
  if (player.isLocal || player.actor == Network::LocalActor()) currentPlayer = model;
  // Without this the next scene load would destroy the object and leave a dangling raw pointer in
  // the map.
  Engine::DontDestroyOnLoad(model->gameObject());
  players[player.actor] = model;
}

void LobbyPlayersAbility::OnPlayerLeftRoom(const Service::PlayerInfo& player) {
  NetworkingPlayer* model = FindPlayer(player.actor);
  // A member refused on entry has no model, so there is nothing to update.
  if (model == nullptr) return;
  // The model stays, so views and votes can still name who left.
  if (model->IsInGame()) model->SetIsInGame(false);
}

void LobbyPlayersAbility::OnLeftRoom() {
  // This has to run before the loop and the clear: OnPlayerLeftRoom looks the model up in the map
  // and would find nothing afterwards.
  if (currentPlayer != nullptr) OnPlayerLeftRoom(currentPlayer->servicePlayer);
  for (auto& [actor, model] : players) {
    if (model != nullptr) Engine::Object::Destroy(model->gameObject());
  }
  players.clear();
  currentPlayer = nullptr;
}

void LobbyPlayersAbility::OnGameEnded() {
  // For example, if member 2 has already chosen to play again, a second pass would tag it anew and
  // the next start would remove it.
  if (matchEnded) return;
  matchEnded = true;
  for (auto& [actor, model] : players) {
    // Members who left had their flag cleared in OnPlayerLeftRoom, so they get no tag and the next
    // start does not process them again.
    if (model == nullptr || !model->IsInGame()) continue;
    // At most one tag per model, so one removal in ReceivePlayAgain is enough to bring the member
    // back.
    if (model->GetComponent<PlayerAfterGameEndTag>() == nullptr)
      model->gameObject()->AddComponent<PlayerAfterGameEndTag>();
  }
}

void LobbyPlayersAbility::OnInitialized(GameCycle* cycle) {
  cycle->GameEnded.Add(this, &LobbyPlayersAbility::OnMatchEnded);
}

void LobbyPlayersAbility::OnDisposed(GameCycle* cycle) {
  cycle->GameEnded.Remove(this, &LobbyPlayersAbility::OnMatchEnded);
}

void LobbyPlayersAbility::OnMatchEnded(GameCycle*, GameWinType) {
  OnGameEnded();
}

void LobbyPlayersAbility::OnGameStarted(GameLobby*) {
  // Reset at the start rather than at the end, so that the coming match's end can tag members
  // again.
  matchEnded = false;
  // Whoever did not choose to play again by now is out of this match.
  const std::vector<PlayerAfterGameEndTag*> tags =
      Vellumtide::LifetimeManagement::Lifetime::GetList<PlayerAfterGameEndTag>().ToList();
  // The loop walks its own copy of the list, so destroying tags on the way does not disturb the
  // iteration.
  for (PlayerAfterGameEndTag* tag : tags) {
    if (tag == nullptr) continue;
    // The tag was added to the model's own game object, which is how the model is found from it.
    if (auto* model = tag->GetComponent<NetworkingPlayer>()) RemoveFromGame(model);
    // Removed at once, so no tag from the last match carries over into this one.
    Engine::Object::DestroyImmediate(tag);
  }
}

void LobbyPlayersAbility::RemoveFromGame(NetworkingPlayer* player) {
  if (player->IsInGame()) player->SetIsInGame(false);
  // Only the master client's request closes the connection; elsewhere it is refused.
  if (Network::IsMasterClient()) Network::CloseConnection(player->id);
  Engine::Debug::LogException(std::logic_error("Removing a player from the game is not implemented"), this);
}

void LobbyPlayersAbility::ReceivePlayAgain(int id, const Networking::MessageInfo&) {
  // The view's sender rule already dropped a call naming another player than its sender.
  NetworkingPlayer* model = FindPlayer(id);
  if (model == nullptr) {
    Engine::Debug::LogWarning("Play again from unknown player " + std::to_string(id), this);
    return;
  }
  // Destroyed at once so a start arriving in the same frame sees the member as back.
  if (auto* tag = model->GetComponent<PlayerAfterGameEndTag>()) Engine::Object::DestroyImmediate(tag);
  // Only the client whose own id was sent goes on, so one message leads at most one client to ask
  // for the master role.
  if (id != Network::LocalActor() || Network::IsMasterClient()) return;
  int othersInGame = 0;
  for (const auto& [actor, other] : players) {
    // With members 1, 2 and 3 and the local player 2, the count is 0 once 1 and 3 have left, and 2
    // asks to be master; if 3 is still in the game the count is 1 and nothing changes.
    if (actor != id && other != nullptr && other->IsInGame()) ++othersInGame;
  }
  // Alone after the match: somebody must be able to start the next one.
  if (othersInGame == 0) Network::SetMasterClient(id);
}

}  // namespace Gameplay
