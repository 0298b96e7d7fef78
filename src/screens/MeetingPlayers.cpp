/*
 * Looks up player details afresh on each call, from the lobby's colour ability for colours and
 * from the network layer for names and the master, and falls back to false, the actor number or -1
 * when a lookup fails.
 */
#include "src/screens/MeetingPlayers.h"

#include "src/match/GameLobby.h"
#include "src/match/LobbyCustomizeAbility.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkSession.h"

namespace UI::Game {

namespace {

const Gameplay::LobbyCustomizeAbility* Colours() {
  Gameplay::GameLobby* lobby = Gameplay::GameLobby::Instance();
  return lobby != nullptr ? lobby->GetAbility<Gameplay::LobbyCustomizeAbility>() : nullptr;
}

}  // namespace

bool LobbyColorOf(const GameWorld::Characters::Character* character, Engine::Color& colour) {
  const Gameplay::LobbyCustomizeAbility* colours = Colours();
  // The null tests come first so that the lookup runs only with both a colour ability and a
  // character.
  return colours != nullptr && character != nullptr && colours->TryGetColor(character, colour);
}

bool LobbyColorOf(int actor, Engine::Color& colour) {
  const Gameplay::LobbyCustomizeAbility* colours = Colours();
  return colours != nullptr && colours->TryGetColor(actor, colour);
}

std::string NicknameOf(int actor) {
  const Service::PlayerInfo* player = Gameplay::Networking::Network::FindPlayer(actor);
  return player != nullptr ? player->nickname : std::to_string(actor);
}

int MasterActor() {
  using Gameplay::Networking::Network;
  // The session is tested before the room, and both before Session() is used.
  if (!Network::HasSession() || !Network::InRoom()) return -1;
  return Network::Session().client().MasterActor();
}

}  // namespace UI::Game
