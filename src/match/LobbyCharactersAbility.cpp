/*
 * Follows characters from creation to removal, driven by lifetime notices and room events. A lobby
 * location makes it ask the network for the local character; the copy arrives later as an ordinary
 * character notice, is indexed by owner, tied to its player model, and then either completed as
 * the local one or given a remote controller. A leaver is handled according to the lobby's state,
 * with removals queued until this client is the master. The end of a match queues what absent
 * players left behind and destroys the local character, once until the next start clears the flag.
 */
#include "src/match/LobbyCharactersAbility.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "src/characters/Character.h"
#include "src/characters/DeathAbility.h"
#include "src/characters/ImposterAbility.h"
#include "src/characters/RemoteCharacterController.h"
#include "src/characters/RotateAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameCycle.h"
#include "src/match/GameLobby.h"
#include "src/match/LobbyCharacters.h"
#include "src/match/LobbyLocation.h"
#include "src/match/LobbyPlayersAbility.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkingPlayer.h"

namespace Gameplay {

using GameWorld::Characters::Character;
using GameWorld::Characters::RemoteCharacterController;
using Networking::Network;
using Networking::NetworkCallbacks;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::Lifetime;

VELLUMTIDE_LIFETIME_TYPE(LobbyCharactersAbility, Vellumtide::UnitFramework::Ability<GameLobby>,
                         ILifetimePerceiver<LobbyLocation>, ILifetimePerceiver<Character>,
                         ILifetimePerceiver<GameCycle>);

void DestroyAllCharacters() {
  // Works on its own copy of the list, so characters dropping out of the registry cannot disturb
  // the loop.
  const std::vector<Character*> live = Lifetime::GetList<Character>().ToList();
  for (Character* character : live) {
    if (character != nullptr) Engine::Object::Destroy(character->gameObject());
  }
}

LobbyCharactersAbility::LobbyCharactersAbility() = default;
LobbyCharactersAbility::~LobbyCharactersAbility() = default;

void LobbyCharactersAbility::Initialize() {
  Ability::Initialize();
  // Each subscription here has its counterpart in Dispose; one added without the other would leave
  // a handler pointing at a disposed ability.
  NetworkCallbacks::PlayerLeftRoom.Add(this, &LobbyCharactersAbility::OnPlayerLeftRoom);
  NetworkCallbacks::MasterClientSwitched.Add(this, &LobbyCharactersAbility::OnMasterClientSwitched);
  NetworkCallbacks::LeftRoom.Add(this, &LobbyCharactersAbility::OnLeftRoom);
  if (GameLobby* lobby = Unit()) lobby->GameStarted.Add(this, &LobbyCharactersAbility::OnGameStarted);
}

void LobbyCharactersAbility::Dispose() {
  Ability::Dispose();
  NetworkCallbacks::PlayerLeftRoom.Remove(this, &LobbyCharactersAbility::OnPlayerLeftRoom);
  NetworkCallbacks::MasterClientSwitched.Remove(this, &LobbyCharactersAbility::OnMasterClientSwitched);
  NetworkCallbacks::LeftRoom.Remove(this, &LobbyCharactersAbility::OnLeftRoom);
  if (GameLobby* lobby = Unit()) lobby->GameStarted.Remove(this, &LobbyCharactersAbility::OnGameStarted);
}

Character* LobbyCharactersAbility::FindCharacter(int actor) const {
  auto found = characters.find(actor);
  return found != characters.end() ? found->second : nullptr;
}

void LobbyCharactersAbility::OnInitialized(LobbyLocation* lobbyLocation) {
  // Stored before the checks below, so a location without a table can be held here;
  // CompleteLocalCharacter tests the table again for that reason.
  location = lobbyLocation;
  if (characterTemplate == nullptr) {
    Engine::Debug::LogError("The lobby has no character template", this);
    return;
  }
  if (lobbyLocation->table == nullptr) {
    Engine::Debug::LogError("The lobby location has no table", lobbyLocation);
    return;
  }
  const Engine::Bounds bounds = lobbyLocation->table->bounds();
  const Engine::Vector3 spawn = LobbySpawnPoint(Network::LocalActor(), bounds.center, bounds.extents.z);
  // The request names the template instead of passing it, so the name must be the one the network
  // knows it by. An id of zero or below counts as failure.
  const std::int64_t request = Network::Instantiate(characterTemplate->name(), spawn, Engine::Quaternion(1, 0, 0, 0));
  if (request <= 0) {
    Engine::Debug::LogError("Cannot create the local character", this);
    return;
  }
  // The copy comes back through the service like everyone else's; it is completed then.
  pendingRequest = request;
}

void LobbyCharactersAbility::OnDisposed(LobbyLocation* lobbyLocation) {
  // Compares first, because the next lobby's location may already have replaced this one when the
  // old one is disposed.
  if (location.get() == lobbyLocation) location = nullptr;
}

void LobbyCharactersAbility::OnInitialized(Character* character) {
  // The index is keyed by the view's owner, so a character without a view has no place in it.
  Networking::NetworkObject* view = character->View();
  if (view == nullptr) {
    Engine::Debug::LogError("Characters without a networked view are not supported and are disabled", character);
    character->gameObject()->SetActive(false);
    return;
  }
  // The limit holds back new owners only. With 64 entries, a further copy from an indexed owner
  // still gets through and replaces the old entry, while a 65th owner is refused.
  if (characters.size() >= kMaxCharacters && characters.count(view->Owner()) == 0) {
    Engine::Debug::LogError("Too many characters, ignoring one of " + std::to_string(view->Owner()), character);
    return;
  }
  characters[view->Owner()] = character;
  if (auto* players = Unit() != nullptr ? Unit()->GetAbility<LobbyPlayersAbility>() : nullptr) {
    // Stays empty also when the owner is not among the room's members, and the match below then
    // goes by actor number.
    std::string ownerUserId;
    for (const Service::PlayerInfo& member : Network::Players()) {
      if (member.actor == view->Owner()) ownerUserId = member.userId;
    }
    for (const auto& [actor, model] : players->Players()) {
      if (model == nullptr) continue;
      // By user id as the room publishes it; by actor number in a room that does not.
      const bool same = !ownerUserId.empty() ? model->userId == ownerUserId : actor == view->Owner();
      if (same) {
        model->character = character;
        break;
      }
    }
  }
  // Kept across loads before anything is built under it: the camera rig detaches itself and
  // stays in the scene its character was in at that moment.
  Engine::DontDestroyOnLoad(character->gameObject());
  // Ownership alone is not enough: the request id ties the copy to the latest request, so an
  // earlier character of this client is not mistaken for the new one. Zero means nothing is
  // awaited.
  if (view->IsMine() && pendingRequest != 0 && view->Info().requestId == pendingRequest) {
    pendingRequest = 0;
    playerCharacter = character;
    CompleteLocalCharacter(*character);
  }
  // Relies on playerCharacter being set just above; otherwise the local character would get a
  // remote controller too.
  if (character != playerCharacter.get()) AttachRemoteController(*character);
}

void LobbyCharactersAbility::CompleteLocalCharacter(Character& character) {
  Engine::Transform* body = character.transform();
  if (location != nullptr && location->table != nullptr) {
    Engine::Vector3 facing = location->table->transform()->position() - body->position();
    // Dropping the height keeps the body upright, turning it only around the vertical axis. A body
    // exactly above or below the table's position has no direction left, so its rotation stays as
    // it is.
    facing.y = 0.0f;
    if (facing.x != 0.0f || facing.z != 0.0f) {
      const Engine::Quaternion towardTable = Engine::Quat::LookRotation(facing);
      body->set_rotation(towardTable);
      // The turning ability eases the body toward its own target every frame; aim it too, or
      // the character would turn away from the table before anyone touches the controls.
      if (auto* rotate = character.GetAbility<GameWorld::Characters::RotateAbility>())
        rotate->targetRotation = towardTable;
    }
  }
  // Calling an empty std::function throws, so both hooks are optional only because of these tests.
  if (addLightAbility) addLightAbility(character);
  if (addInteractAbility) addInteractAbility(character);
  if (spectatorTemplate != nullptr) spectatorTemplate->InstantiateObject(body);
  if (brainTemplate != nullptr) brainTemplate->InstantiateObject(body);
}

void LobbyCharactersAbility::AttachRemoteController(Character& character) {
  // Both branches hand the character over through this static slot, so it must be filled before
  // the controller is built.
  RemoteCharacterController::ConstructorCharacter = &character;
  if (remoteControllerTemplate != nullptr) {
    remoteControllerTemplate->InstantiateObject(character.transform());
  } else {
    Engine::GameObject::Create("RemoteCharacterController", character.transform())
        ->AddComponent<RemoteCharacterController>();
  }
  // The controller takes the character when it is built; never leave a stale slot behind.
  RemoteCharacterController::ConstructorCharacter = nullptr;
}

void LobbyCharactersAbility::OnDisposed(Character* character) {
  // Searches by pointer, not by owner: if a newer copy has taken the owner's entry, the disposal
  // of the old one must leave it alone.
  for (auto it = characters.begin(); it != characters.end(); ++it) {
    if (it->second != character) continue;
    characters.erase(it);
    break;
  }
  if (playerCharacter.get() == character) playerCharacter = nullptr;
}

void LobbyCharactersAbility::OnPlayerLeftRoom(const Service::PlayerInfo& player) {
  std::string line = "Player " + player.nickname + " disconnected: ";
  auto found = characters.find(player.actor);
  if (found == characters.end()) {
    Engine::Debug::Log(line + "already destroyed", this);
    return;
  }
  Character* character = found->second;
  // The entry goes in every case that reaches this point, so even a body that stays for the match
  // can no longer be found by its actor number.
  characters.erase(found);
  if (character == nullptr || character->IsDestroyRequested() || character->gameObject()->IsDestroyRequested()) {
    Engine::Debug::Log(line, this);
    return;
  }
  const GameLobby* lobby = Unit();
  const GameState state = lobby != nullptr ? lobby->State() : GameState::Menu;
  switch (state) {
    case GameState::Lobby:
      // Queued on each client, not just the master, so that whoever becomes master next still
      // knows whom to clean up after.
      pendingCleanups.push_back(player.actor);
      FlushPendingCleanups();
      Engine::Debug::Log(line + "destroying in lobby", this);
      return;
    case GameState::Menu:
      Engine::Debug::Log(line + "not implemented", this);
      return;
    case GameState::Game:
      HandleMatchLeaver(*character, line);
      return;
  }
}

void LobbyCharactersAbility::HandleMatchLeaver(Character& character, const std::string& line) {
  auto* death = character.GetAbility<GameWorld::Characters::DeathAbility>();
  if (death == nullptr) {
    // Roles not given yet (the list is still on its way): nobody is counted, the objects go.
    Engine::Debug::LogError("Unknown player type", &character);
    pendingCleanups.push_back(character.OwnerActorNumber());
    FlushPendingCleanups();
    Engine::Debug::Log(line + "not implemented", this);
    return;
  }
  // May be null; the objects are then still removed and only the living counts are left alone.
  GameCycle* cycle = GameCycle::Instance();
  // An impostor's objects go whether it is alive or dead, unlike a crewmate's. With two living
  // impostors, one leaving alive sets the count to 1; one leaving dead changes nothing.
  if (character.GetAbility<GameWorld::Characters::ImposterAbility>() != nullptr) {
    pendingCleanups.push_back(character.OwnerActorNumber());
    FlushPendingCleanups();
    // An impostor already ejected or killed was counted then.
    if (death->IsAlive() && cycle != nullptr) cycle->SetAliveImposter(cycle->AliveImposter() - 1);
    Engine::Debug::Log(line + "destroying imposter", this);
    return;
  }
  if (death->IsAlive()) {
    pendingCleanups.push_back(character.OwnerActorNumber());
    FlushPendingCleanups();
    if (cycle != nullptr) cycle->SetAliveCrewmate(cycle->AliveCrewmate() - 1);
    Engine::Debug::Log(line + "destroying alive crew member", this);
    return;
  }
  // A dead crewmate's body stays for the rest of the match.
  Engine::Debug::Log(line + "keeping body", this);
}

void LobbyCharactersAbility::OnMasterClientSwitched(const Service::PlayerInfo&) {
  // Runs on each client, but only the new master gets past the check in the flush; the others keep
  // their queue.
  FlushPendingCleanups();
}

void LobbyCharactersAbility::FlushPendingCleanups() {
  // The service lets only the master client remove another player's objects; when the master
  // itself left, the next master does it once it is switched.
  if (!Network::IsMasterClient()) {
    // Keeps the queue bounded on a client that never becomes master: at 65 entries the oldest is
    // dropped and 64 remain. One call drops at most one entry.
    if (pendingCleanups.size() > kMaxCharacters) pendingCleanups.erase(pendingCleanups.begin());
    return;
  }
  for (int actor : pendingCleanups) Network::DestroyPlayerObjects(actor);
  pendingCleanups.clear();
}

void LobbyCharactersAbility::OnLeftRoom() {
  // An actor number left in the queue would be applied in the next room to whoever holds it there,
  // and an old request id could be matched against a new character.
  pendingCleanups.clear();
  pendingRequest = 0;
}

void LobbyCharactersAbility::OnInitialized(GameCycle* cycle) {
  // This is one of two ways to OnGameEnded; the lobby's EndMatch calls it directly, and the
  // matchEnded flag lets only the first take effect.
  cycle->GameEnded.Add(this, &LobbyCharactersAbility::OnMatchEnded);
}

void LobbyCharactersAbility::OnDisposed(GameCycle* cycle) {
  cycle->GameEnded.Remove(this, &LobbyCharactersAbility::OnMatchEnded);
}

void LobbyCharactersAbility::OnMatchEnded(GameCycle*, GameWinType) {
  OnGameEnded();
}

void LobbyCharactersAbility::OnGameStarted(GameLobby*) {
  // Cleared at the start of a match, not on return to the lobby, so a late second end call cannot
  // destroy the character just created there.
  matchEnded = false;
}

void LobbyCharactersAbility::OnGameEnded() {
  if (matchEnded) return;
  matchEnded = true;
  // Bodies of players who left stay through the match; nobody else would ever remove them, and
  // they are kept across loads like every character.
  for (Character* character : Lifetime::GetList<Character>().ToList()) {
    if (character == nullptr || character->View() == nullptr) continue;
    // Goes by the character's owner, not by the index, since leavers have already been erased from
    // it.
    const int actor = character->OwnerActorNumber();
    bool present = false;
    for (const Service::PlayerInfo& member : Network::Players()) present = present || member.actor == actor;
    // A leaver may already be waiting in the queue on a client that is not the master; the search
    // avoids a second entry.
    if (!present && std::find(pendingCleanups.begin(), pendingCleanups.end(), actor) == pendingCleanups.end())
      pendingCleanups.push_back(actor);
  }
  FlushPendingCleanups();
  if (playerCharacter == nullptr) return;
  // Each client removes its own character by view id, which needs no master, unlike the queued
  // removals above.
  if (Networking::NetworkObject* view = playerCharacter->View()) Network::Destroy(view->ViewId());
  // The copy goes when the service reports it gone; the next lobby's character replaces it.
  playerCharacter = nullptr;
}

}  // namespace Gameplay
