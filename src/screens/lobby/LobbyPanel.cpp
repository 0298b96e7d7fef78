/*
 * Keeps the lobby's player counter and start button in step with the room. Refresh works both out
 * from scratch, and every trigger ends there: a player object appearing or going away, a status
 * change on a watched player, a room join or leave, a change of master, and the panel being
 * enabled. Player subscriptions last from OnInitialized until OnDisposed or Destroy, while the
 * network callbacks are held just between OnEnable and OnDisable. Nothing is counted
 * incrementally, so a repeated trigger costs only another pass.
 */
#include "src/screens/lobby/LobbyPanel.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameLobby.h"
#include "src/match/ImpostorPick.h"
#include "src/match/PlayerAfterGameEndTag.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkingPlayer.h"
#include "src/networking/RoomCapacity.h"

namespace UI::Lobby {

using Gameplay::Networking::Network;
using Gameplay::Networking::NetworkCallbacks;
using Gameplay::Networking::NetworkingPlayer;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(LobbyPanel, LifetimeBehaviour, ILifetimePerceiver<NetworkingPlayer>);

LobbyPanel::~LobbyPanel() = default;

void LobbyPanel::Construct() {
  LifetimeBehaviour::Construct();
  if (Engine::Button* start = startButton.get()) {
    start->gameObject()->SetActive(false);
    // The lobby is looked up at the moment of the click and not captured, so a click while there
    // is none does nothing.
    clickToken_ = start->onClick.Add([] {
      if (Gameplay::GameLobby* lobby = Gameplay::GameLobby::Instance()) lobby->StartGame();
    });
  }
}

void LobbyPanel::Destroy() {
  LifetimeBehaviour::Destroy();
  if (Engine::Button* start = startButton.get()) start->onClick.Remove(clickToken_);
  for (auto& player : watched_)
    if (NetworkingPlayer* p = player.get()) p->StatusChanged.Remove(this, &LobbyPanel::OnPlayerStatusChanged);
  watched_.clear();
}

void LobbyPanel::OnEnable() {
  LifetimeBehaviour::OnEnable();
  auto refresh = [this](const Service::PlayerInfo&) { Refresh(); };
  // OnDisable removes these by position, so the order here and the indices there must change
  // together.
  hubTokens_ = {NetworkCallbacks::PlayerEnteredRoom.Add(refresh), NetworkCallbacks::PlayerLeftRoom.Add(refresh),
                NetworkCallbacks::MasterClientSwitched.Add(refresh)};
  Refresh();
}

void LobbyPanel::OnDisable() {
  LifetimeBehaviour::OnDisable();
  if (hubTokens_.size() == 3) {
    NetworkCallbacks::PlayerEnteredRoom.Remove(hubTokens_[0]);
    NetworkCallbacks::PlayerLeftRoom.Remove(hubTokens_[1]);
    NetworkCallbacks::MasterClientSwitched.Remove(hubTokens_[2]);
  }
  hubTokens_.clear();
}

void LobbyPanel::OnInitialized(NetworkingPlayer* player) {
  player->StatusChanged.Add(this, &LobbyPanel::OnPlayerStatusChanged);
  watched_.emplace_back(player);
  Refresh();
}

void LobbyPanel::OnDisposed(NetworkingPlayer* player) {
  player->StatusChanged.Remove(this, &LobbyPanel::OnPlayerStatusChanged);
  // Entries whose reference has become null go in the same pass, so the list does not collect dead
  // players.
  watched_.erase(
      std::remove_if(watched_.begin(), watched_.end(),
                     [player](const auto& entry) { return entry.get() == player || entry.get() == nullptr; }),
      watched_.end());
  Refresh();
}

void LobbyPanel::OnPlayerStatusChanged(NetworkingPlayer*) {
  Refresh();
}

// Reads the lifetime list and not watched_, so it works without a panel. Of five listed players,
// with one not in the game and another still tagged from an ended match, it counts 3.
int LobbyPanel::CountedPlayers() {
  int count = 0;
  for (NetworkingPlayer* player : Lifetime::GetList<NetworkingPlayer>().ToList()) {
    if (player == nullptr || !player->IsInGame()) continue;
    if (player->GetComponent<Gameplay::PlayerAfterGameEndTag>() != nullptr) continue;
    ++count;
  }
  return count;
}

void LobbyPanel::Refresh() {
  const int count = CountedPlayers();
  if (Engine::Text* text = counterText.get())
    text->set_text(std::to_string(count) + "/" + std::to_string(Gameplay::Networking::RoomMaxPlayers()));
  Engine::Button* start = startButton.get();
  if (start == nullptr) return;
  // The lobby's own start rule: enough players for one impostor (it lowers the count to fit).
  Gameplay::GameLobby* lobby = Gameplay::GameLobby::Instance();
  // Without a lobby the minimum is -1, and the minimum > 0 test then keeps the button hidden
  // whatever the count. With a minimum of 4, three players hide it and a fourth shows it to the
  // master.
  const int minimum = lobby != nullptr ? Gameplay::MinPlayersFor(1, lobby->MinPlayersTable()) : -1;
  const bool show = Network::InRoom() && Network::IsMasterClient() && minimum > 0 && count >= minimum;
  start->gameObject()->SetActive(show);
}

}  // namespace UI::Lobby
