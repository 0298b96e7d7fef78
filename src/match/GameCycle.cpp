/*
 * Runs one match from the drawing of the impostors to its single end. The master client draws and
 * sends a list; each client, the master included, then gives out the roles in SetGameImpostors,
 * where the counts of the living start. A death on this client runs CountKill, then AnnounceKill;
 * the others receive it in ReceiveCrewmateKilled and mirror it without sending it on. Counts and
 * task progress go through setters that test a victory rule, and these rules stay silent until
 * rolesGiven is set. Finish then lets only the first ending count.
 */
#include "src/match/GameCycle.h"

#include <algorithm>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "src/characters/Character.h"
#include "src/characters/CrewmateAbility.h"
#include "src/characters/DeathAbility.h"
#include "src/characters/ImposterAbility.h"
#include "src/characters/ReportAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/EmergencyMeetingAbility.h"
#include "src/match/GameLobby.h"
#include "src/match/VotingAbility.h"
#include "src/networking/MessageInfo.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkView.h"
#include "src/networking/NetworkingRoom.h"
#include "src/networking/RpcNames.h"
#include "src/settings/GameSettingsController.h"

namespace Gameplay {

using GameWorld::Characters::Character;
using GameWorld::Characters::CrewmateAbility;
using GameWorld::Characters::DeathAbility;
using GameWorld::Characters::ImposterAbility;
using GameWorld::Characters::ReportAbility;
using Networking::Network;
namespace RpcNames = Networking::RpcNames;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::Lifetime;

VELLUMTIDE_LIFETIME_TYPE(GameCycle, Vellumtide::UnitFramework::Unit<GameCycle>, ILifetimePerceiver<DeathAbility>,
                         ILifetimePerceiver<Character>);

GameCycle* GameCycle::instance_ = nullptr;

// Clears the stored match object at engine shutdown, so the static pointer does not outlast the
// run. It is a friend of GameCycle because instance_ is private.
struct GameCycleStatics {
  static void Reset() { GameCycle::instance_ = nullptr; }
  static void OnLoad() { Engine::Runtime::AddShutdownHook(Reset); }
};
ENGINE_ON_LOAD(GameCycleStatics::OnLoad);

namespace {

constexpr int kMatchFrameRate = 60;

// Returns null when the player has no character here, so callers must check. The view is tested
// before the owner is asked for.
Character* FindCharacterOf(int actor) {
  for (Character* character : Lifetime::GetList<Character>().ToList()) {
    if (character != nullptr && character->View() != nullptr && character->OwnerActorNumber() == actor)
      return character;
  }
  return nullptr;
}

// The role is read from the abilities, not from the impostors list, so it turns true only once the
// ability is attached.
bool IsImpostor(Character& character) {
  return character.GetAbility<ImposterAbility>() != nullptr;
}

}  // namespace

std::vector<MinPlayersEntry> CurrentMinPlayersTable() {
  const SaveManagement::GameSettingsController* settings = SaveManagement::GameSettingsController::Instance();
  if (settings == nullptr || settings->minPlayersList.empty()) return DefaultMinPlayersTable();
  std::vector<MinPlayersEntry> table;
  for (const auto& entry : settings->minPlayersList) table.push_back({entry.impostorsCount, entry.minPlayers});
  return table;
}

GameCycle::GameCycle() = default;

GameCycle::~GameCycle() {
  if (instance_ == this) instance_ = nullptr;
}

GameCycle* GameCycle::Instance() {
  // Covers callers that come before Construct has stored the object; while none is found, each
  // call searches again.
  if (instance_ == nullptr) instance_ = Engine::FindObjectOfType<GameCycle>(true);
  return instance_;
}

void GameCycle::Construct() {
  // Meetings, added before the unit wakes so it owns them like configured abilities: the voting
  // first, the emergency allowance listens to its ends.
  AddAbility<VotingAbility>();
  AddAbility<EmergencyMeetingAbility>();
  Unit::Construct();
  if (instance_ == nullptr) instance_ = this;
  view = std::make_unique<Networking::NetworkView>(static_cast<int>(Networking::NetworkViewIDs::Game));
  // Comes after the view is made, because SelectImpostor sends through it. No roles are given
  // here: the master takes them from the sent list like the others.
  if (Network::IsMasterClient()) SelectImpostor();
  Engine::Application::set_targetFrameRate(kMatchFrameRate);
}

void GameCycle::Initialize() {
  Unit::Initialize();
  view->Register<std::vector<int>>(
      RpcNames::SetGameImpostors,
      [this](const std::vector<int>& actors, const Networking::MessageInfo& info) { SetGameImpostors(actors, info); },
      Networking::SenderRuleOf(RpcNames::SetGameImpostors));
  // Calls from the network go to ReceiveCrewmateKilled, which checks sender and victim;
  // OnCrewmateKilled itself checks neither.
  view->Register<int>(
      RpcNames::OnCrewmateKilled,
      [this](int actor, const Networking::MessageInfo& info) { ReceiveCrewmateKilled(actor, info); },
      Networking::SenderRuleOf(RpcNames::OnCrewmateKilled));
}

void GameCycle::Dispose() {
  Unit::Dispose();
  if (view) {
    view->Unregister(RpcNames::SetGameImpostors);
    view->Unregister(RpcNames::OnCrewmateKilled);
  }
}

void GameCycle::Destroy() {
  Unit::Destroy();
  view.reset();
  if (instance_ == this) instance_ = nullptr;
}

void GameCycle::SelectImpostor() {
  if (!Network::IsMasterClient()) {
    Engine::Debug::LogError("Only master client can select impostors", this);
    return;
  }
  std::vector<int> candidates;
  for (Character* character : Lifetime::GetList<Character>().ToList()) {
    // A character without a view belongs to nobody and cannot be named over the network.
    if (character != nullptr && character->View() != nullptr) candidates.push_back(character->OwnerActorNumber());
  }
  const GameLobby* lobby = GameLobby::Instance();
  const Networking::NetworkingRoom* room = lobby != nullptr ? lobby->Room() : nullptr;
  const int requested = room != nullptr && room->ImpostersCount() != nullptr ? room->ImpostersCount()->Value() : 1;
  // These are the players in the room, not the candidates: someone whose character is not here yet
  // is counted but cannot be drawn.
  const int players = static_cast<int>(Network::Players().size());
  const int count =
      ImpostorCountFor(requested, players, lobby != nullptr ? lobby->MinPlayersTable() : CurrentMinPlayersTable());
  if (count == 0) {
    // The lobby refuses such a start; a player who left while the scene loaded can still bring
    // the room below it. An empty list ends the match on every client instead of leaving it
    // without roles.
    Engine::Debug::LogError("Not enough players for an impostor (" + std::to_string(players) + " in the room)", this);
  }
  const std::vector<int> drawn = PickImpostors(std::move(candidates), count, FixedImpostors(), [](int actor) {
    const Service::PlayerInfo* player = Network::FindPlayer(actor);
    return player != nullptr ? player->nickname : std::string();
  });
  // Keyed: each match's list replaces the last one in the room cache instead of piling up.
  view->RpcKeyed(RpcNames::SetGameImpostors, Service::RpcTarget::AllBufferedViaServer, 0, drawn);
}

void GameCycle::SetGameImpostors(const std::vector<int>& actors, const Networking::MessageInfo&) {
  // The view's sender rule already dropped a list that does not come from the master client.
  if (rolesGiven) {
    Engine::Debug::LogWarning("The impostors are already known; a second list is ignored", this);
    return;
  }
  // Checked before anything is stored, so a refused list leaves rolesGiven false and a later one
  // can still be taken.
  if (actors.size() > kMaxImpostors) {
    Engine::Debug::LogError("Refused an impostor list of " + std::to_string(actors.size()) + " entries", this);
    return;
  }
  impostors.clear();
  // Duplicates are dropped and the order is kept: 3, 5, 3 becomes 3, 5.
  for (int actor : actors)
    if (std::find(impostors.begin(), impostors.end(), actor) == impostors.end()) impostors.push_back(actor);
  // The counts are the roles': whatever was written before them means nothing.
  _aliveCrewmate = 0;
  _aliveImposter = 0;
  int players = 0;
  int given = 0;
  Character* local = nullptr;
  for (Character* character : Lifetime::GetList<Character>().ToList()) {
    if (character == nullptr || character->View() == nullptr) continue;
    const bool impostor =
        std::find(impostors.begin(), impostors.end(), character->OwnerActorNumber()) != impostors.end();
    GiveRole(*character, impostor);
    ++players;
    if (impostor) ++given;
    if (character->View()->IsMine()) local = character;
  }
  // Set only after the loop: a rule tested halfway could see one impostor and no crewmates yet and
  // end the match. Listeners of RolesAssigned also find it set.
  rolesGiven = true;
  Engine::Debug::Log("Match started (" + std::to_string(players) + " players, " + std::to_string(given) +
                     " impostors)");
  Engine::Debug::Log("Impostors: " + ImpostorSetText(impostors));
  if (local != nullptr) Engine::Debug::Log(IsImpostor(*local) ? "Role: Impostor" : "Role: Crewmate");
  RolesAssigned.Invoke(this);
  // The counts were raised without the setters, so this rule is tested by hand. It looks at the
  // roles given, not at the list: if none of the listed players has a character here, the match
  // ends too.
  if (RulesLive() && _aliveImposter <= 0) {
    Engine::Debug::LogWarning("No impostor is in this match", this);
    Finish(GameWinType::Crewmates);
  }
}

// Gives a character its role once; a second call changes nothing, so nobody is counted twice. The
// counts go up directly instead of through the setters, since a victory rule must not fire while
// roles are still being handed out. Both roles get a death and a report ability, from the template
// when one is set.
void GameCycle::GiveRole(Character& character, bool impostor) {
  if (character.GetAbility<ImposterAbility>() != nullptr || character.GetAbility<CrewmateAbility>() != nullptr) return;
  if (impostor) {
    if (impostorAbilityTemplate != nullptr) {
      character.AddAbility(*impostorAbilityTemplate);
    } else {
      character.AddAbility<ImposterAbility>();
    }
    ++_aliveImposter;
  } else {
    character.AddAbility<CrewmateAbility>();
    ++_aliveCrewmate;
  }
  if (deathAbilityTemplate != nullptr) {
    character.AddAbility(*deathAbilityTemplate);
  } else {
    character.AddAbility<DeathAbility>();
  }
  if (reportAbilityTemplate != nullptr) {
    character.AddAbility(*reportAbilityTemplate);
  } else {
    character.AddAbility<ReportAbility>();
  }
}

void GameCycle::OnInitialized(Character* character) {
  // The roles go to the characters live when the list arrives; one that appears later (its
  // creation was still on the way) joins as a crewmate rather than staying without a role.
  if (!rolesGiven || character == nullptr || character->View() == nullptr) return;
  if (character->GetAbility<ImposterAbility>() != nullptr || character->GetAbility<CrewmateAbility>() != nullptr)
    return;
  const bool impostor = std::find(impostors.begin(), impostors.end(), character->OwnerActorNumber()) != impostors.end();
  GiveRole(*character, impostor);
}

void GameCycle::OnDisposed(Character*) {}

void GameCycle::OnInitialized(DeathAbility* death) {
  // The counter first: the announcer may be taken off and put back around a mirrored kill.
  death->Killed.Add(this, &GameCycle::CountKill);
  death->Killed.Add(this, &GameCycle::AnnounceKill);
}

void GameCycle::OnDisposed(DeathAbility* death) {
  death->Killed.Remove(this, &GameCycle::CountKill);
  death->Killed.Remove(this, &GameCycle::AnnounceKill);
}

void GameCycle::CountKill(DeathAbility* death) {
  Character* character = death->Unit();
  if (character != nullptr && IsImpostor(*character)) {
    SetAliveImposter(_aliveImposter - 1);
  } else {
    SetAliveCrewmate(_aliveCrewmate - 1);
  }
}

// Sent to the others only, as this client has already counted the death. It goes out even if that
// count has just ended the match here, so the others can reach the same result.
void GameCycle::AnnounceKill(DeathAbility* death) {
  Character* character = death->Unit();
  if (character == nullptr || character->View() == nullptr || !view) return;
  view->Rpc(RpcNames::OnCrewmateKilled, Service::RpcTarget::Others, character->OwnerActorNumber());
}

void GameCycle::OnCrewmateKilled(int actor) {
  MirrorDeath(actor, false);
}

void GameCycle::OnCrewmateEjected(int actor) {
  MirrorDeath(actor, true);
}

// Replays a death already known elsewhere. The counter stays attached, but the announcer is taken
// off for the call, or each receiver would send the kill out again. A player without a character
// or a DeathAbility here changes no count.
void GameCycle::MirrorDeath(int actor, bool ejected) {
  Character* character = FindCharacterOf(actor);
  DeathAbility* death = character != nullptr ? character->GetAbility<DeathAbility>() : nullptr;
  if (death == nullptr) {
    Engine::Debug::LogWarning("No character of " + std::to_string(actor) + " to kill", this);
    return;
  }
  // Counted here, not sent on: the client where it happened already told everyone.
  death->Killed.Remove(this, &GameCycle::AnnounceKill);
  if (ejected) {
    death->Eject();
  } else {
    death->Kill();
  }
  death->Killed.Add(this, &GameCycle::AnnounceKill);
}

void GameCycle::ReceiveCrewmateKilled(int actor, const Networking::MessageInfo& info) {
  // Only a living impostor kills, and only crewmates: anything else is a forged or stale call.
  Character* killer = FindCharacterOf(info.sender);
  // Judged by this client's own state: a kill that arrives after the killer's death is known here
  // is dropped.
  const DeathAbility* killerDeath = killer != nullptr ? killer->GetAbility<DeathAbility>() : nullptr;
  if (killer == nullptr || !IsImpostor(*killer) || killerDeath == nullptr || !killerDeath->IsAlive()) {
    Engine::Debug::LogError("Dropped a kill of " + std::to_string(actor) + " from " + std::to_string(info.sender) +
                                ": the sender is not a living impostor",
                            this);
    return;
  }
  Character* victim = FindCharacterOf(actor);
  // A victim without a character passes this test and is reported by MirrorDeath.
  if (victim != nullptr && IsImpostor(*victim)) {
    Engine::Debug::LogError("Dropped a kill of impostor " + std::to_string(actor), this);
    return;
  }
  OnCrewmateKilled(actor);
}

void GameCycle::SetCompliteTasks(int value) {
  _compliteTasks = value;
  // The stored number decides nothing; the rule reads tasksProgress, which SetTasksProgress
  // writes.
  if (RulesLive() && tasksProgress >= 1.0f) Finish(GameWinType::Crewmates);
}

void GameCycle::SetTasksProgress(float normalized) {
  tasksProgress = normalized;
  if (RulesLive() && tasksProgress >= 1.0f) Finish(GameWinType::Crewmates);
}

void GameCycle::SetAliveCrewmate(int value) {
  _aliveCrewmate = value;
  // With one impostor, a fall from 3 crewmates to 2 lets the match go on (1 >= 2 fails), while a
  // fall from 2 to 1 gives it to the impostors (1 >= 1). The impostor count is the stored one, so
  // it must be up to date before this call.
  if (RulesLive() && (value <= 0 || _aliveImposter >= value)) Finish(GameWinType::Impostors);
}

void GameCycle::SetAliveImposter(int value) {
  _aliveImposter = value;
  // Losing one of two impostors ends nothing. Parity needs no test here, as fewer impostors only
  // move away from it.
  if (RulesLive() && value <= 0) Finish(GameWinType::Crewmates);
}

void GameCycle::EndGame(GameWinType type, GameWinCause cause) {
  // Returns before logging, so only the cause that counts is written. RulesLive is not asked, so
  // this can end a match even before the roles are given.
  if (ended) return;
  Engine::Debug::Log(std::string("The match ends by ") + ToString(cause), this);
  Finish(type);
}

void GameCycle::Finish(GameWinType type) {
  // One end per match: a second rule meeting its condition (a leaver after the last kill, the
  // sabotage timer after a vote) must not show another result.
  if (ended) return;
  // The state is set before the event: a listener that reads Winner() gets the result, and one
  // that sets off another rule is turned away.
  ended = true;
  winner = type;
  Engine::Debug::Log(std::string("Match ended: ") + ToString(type));
  GameEnded.Invoke(this, type);
}

}  // namespace Gameplay
