/*
 * Runs a meeting on every client from shared messages and a local timer. A call, a player's vote
 * and the result each go out as an RPC and take effect in the receiving handler, so the sender
 * follows the same path as the others. The phase moves from None through Discussion and Voting to
 * Ended and back, with PassiveAct counting phaseLeft down. Every client keeps the vote table, but
 * only the master turns it into a result, and endSent keeps it from sending that twice. Handlers
 * check the phase again, since a message can arrive after it has changed.
 */
#include "src/match/VotingAbility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/characters/Character.h"
#include "src/characters/DeadBody.h"
#include "src/characters/DeathAbility.h"
#include "src/characters/InputAbility.h"
#include "src/characters/ReportAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameCycle.h"
#include "src/networking/MessageInfo.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkView.h"
#include "src/networking/RoomParameters.h"
#include "src/networking/RpcNames.h"

namespace Gameplay {

using GameWorld::Characters::Character;
using GameWorld::Characters::DeadBody;
using GameWorld::Characters::DeathAbility;
using GameWorld::Characters::InputAbility;
using GameWorld::Characters::ReportAbility;
using Networking::Network;
using Networking::NetworkCallbacks;
namespace RpcNames = Networking::RpcNames;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::UnitFramework::Ability;
using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(VotingAbility, Ability<GameCycle>, IPassiveAbility, ILifetimePerceiver<ReportAbility>);

namespace {

bool InRoom(int actor) {
  for (const Service::PlayerInfo& p : Network::Players())
    if (p.actor == actor) return true;
  return false;
}

std::string NicknameOf(int actor) {
  for (const Service::PlayerInfo& p : Network::Players())
    if (p.actor == actor) return p.nickname;
  return std::to_string(actor);
}

Character* CharacterOf(int actor) {
  for (Character* c : Lifetime::GetList<Character>())
    if (c != nullptr && c->View() != nullptr && c->OwnerActorNumber() == actor && !c->IsDestroyRequested()) return c;
  return nullptr;
}

template <class P>
int IntParameter(int fallback) {
  auto* p = Lifetime::GetCached<P>();
  return p != nullptr ? p->Value() : fallback;
}

}  // namespace

const char* ToString(VoteType type) {
  return type == VoteType::DeadBodyReported ? "Report" : "Emergency";
}

VotingAbility::~VotingAbility() = default;

// Needs a seat in the room and a body whose DeathAbility reports alive; if one of these is
// missing, the actor counts as not living. The skip value -1 fails the first test, which is why
// callers handle skips separately.
bool VotingAbility::IsLiving(int actor) {
  if (actor < 0 || !InRoom(actor)) return false;
  Character* c = CharacterOf(actor);
  const DeathAbility* death = c != nullptr ? c->GetAbility<DeathAbility>() : nullptr;
  return death != nullptr && death->IsAlive();
}

// A missing parameter means no waiting, so the result then closes by its timer.
bool VotingAbility::WaitsForConfirm() const {
  auto* p = Lifetime::GetCached<Networking::ConfirmEjectsParameter>();
  return p != nullptr && p->Value();
}

void VotingAbility::Initialize() {
  Ability::Initialize();
  GameCycle* cycle = Unit();
  Networking::NetworkView* view = cycle != nullptr ? cycle->View() : nullptr;
  // The handlers capture this, so Dispose has to unregister them before the ability goes away.
  // Without a view no handler is registered, while the room callbacks below are still added.
  if (view != nullptr) {
    view->Register<std::uint8_t>(
        RpcNames::OnStartVoting,
        [this](std::uint8_t t, const Networking::MessageInfo& info) { ReceiveStartVoting(t, info); },
        Networking::SenderRuleOf(RpcNames::OnStartVoting));
    view->Register<int, int>(
        RpcNames::OnVotedFor,
        [this](int voter, int votedFor, const Networking::MessageInfo& info) {
          ReceiveVotedFor(voter, votedFor, info);
        },
        Networking::SenderRuleOf(RpcNames::OnVotedFor));
    view->Register<int>(
        RpcNames::OnEndVoting,
        [this](int ejected, const Networking::MessageInfo& info) { ReceiveEndVoting(ejected, info); },
        Networking::SenderRuleOf(RpcNames::OnEndVoting));
    view->Register<>(
        RpcNames::OnVotingConfirmed, [this](const Networking::MessageInfo& info) { ReceiveVotingConfirmed(info); },
        Networking::SenderRuleOf(RpcNames::OnVotingConfirmed));
  }
  if (!subscribed) {
    NetworkCallbacks::PlayerLeftRoom.Add(this, &VotingAbility::OnPlayerLeft);
    NetworkCallbacks::MasterClientSwitched.Add(this, &VotingAbility::OnMasterSwitched);
    subscribed = true;
  }
}

void VotingAbility::Dispose() {
  if (GameCycle* cycle = Unit(); cycle != nullptr && cycle->View() != nullptr) {
    for (const char* name :
         {RpcNames::OnStartVoting, RpcNames::OnVotedFor, RpcNames::OnEndVoting, RpcNames::OnVotingConfirmed})
      cycle->View()->Unregister(name);
  }
  if (subscribed) {
    NetworkCallbacks::PlayerLeftRoom.Remove(this, &VotingAbility::OnPlayerLeft);
    NetworkCallbacks::MasterClientSwitched.Remove(this, &VotingAbility::OnMasterSwitched);
    subscribed = false;
  }
  // Disposal may come in the middle of a meeting: input is given back and the panel destroyed here
  // because Close may never run.
  FreezeLocal(false);
  if (Engine::GameObject* open = panel.get()) Engine::Object::Destroy(open);
  panel.reset(nullptr);
  Ability::Dispose();
}

void VotingAbility::OnInitialized(ReportAbility* report) {
  report->Reported.Add(this, &VotingAbility::OnReported);
}

void VotingAbility::OnDisposed(ReportAbility* report) {
  report->Reported.Remove(this, &VotingAbility::OnReported);
}

void VotingAbility::OnReported(ReportAbility*) {
  StartVoting(VoteType::DeadBodyReported);
}

// Only asks for a meeting: no field changes until the message comes back through
// ReceiveStartVoting, which repeats these checks because another call may have arrived first.
void VotingAbility::StartVoting(VoteType t) {
  GameCycle* cycle = Unit();
  if (cycle == nullptr || cycle->View() == nullptr || !cycle->RolesGiven() || cycle->Ended()) return;
  if (MeetingOpen()) {
    Engine::Debug::LogWarning("A meeting is already open", this);
    return;
  }
  if (!IsLiving(Network::LocalActor())) {
    Engine::Debug::LogError("A dead player cannot call a meeting", this);
    return;
  }
  cycle->View()->Rpc(RpcNames::OnStartVoting, Service::RpcTarget::All, static_cast<std::uint8_t>(t));
}

void VotingAbility::ReceiveStartVoting(std::uint8_t t, const Networking::MessageInfo& info) {
  GameCycle* cycle = Unit();
  if (cycle == nullptr || !cycle->RolesGiven() || cycle->Ended()) return;
  if (t > static_cast<std::uint8_t>(VoteType::DeadBodyReported)) {
    Engine::Debug::LogError("Dropped a meeting of unknown type " + std::to_string(t), this);
    return;
  }
  if (MeetingOpen()) {
    // Two reports at once: the first to arrive holds the meeting.
    Engine::Debug::LogWarning("Dropped a meeting call from " + std::to_string(info.sender) + ": one is open", this);
    return;
  }
  if (!IsLiving(info.sender)) {
    Engine::Debug::LogError("Dropped a meeting call from " + std::to_string(info.sender) + ": not a living player",
                            this);
    return;
  }
  type = static_cast<VoteType>(t);
  caller = info.sender;
  // Clears what the previous meeting left: an old vote would make HasVoted refuse its voter, and a
  // set endSent would keep the master from sending a result.
  state = VoteState::NotVoted;
  votes.clear();
  result = -1;
  endSent = false;
  recountPending = false;
  phase = MeetingPhase::Discussion;
  phaseLeft = static_cast<float>(std::max(0, IntParameter<Networking::VoteDelayParameter>(15)));
  Engine::Debug::Log("Meeting started by " + NicknameOf(caller) + " (" + ToString(type) + ")");
  DeadBody::RemoveAll();
  FreezeLocal(true);
  if (votePanelTemplate != nullptr) panel.reset(votePanelTemplate->InstantiateObject());
  MeetingStarted.Invoke(this);
}

void VotingAbility::VoteFor(int voteForID) {
  GameCycle* cycle = Unit();
  if (phase != MeetingPhase::Voting || state != VoteState::NotVoted) {
    Engine::Debug::LogError(std::string("Cannot vote in ") + (state == VoteState::NotVoted ? "NotVoted"
                                                              : state == VoteState::Voted  ? "Voted"
                                                                                           : "Skip"),
                            this);
    return;
  }
  if (!IsLiving(Network::LocalActor())) {
    Engine::Debug::LogError("A dead player cannot vote", this);
    return;
  }
  if (voteForID != -1 && !IsLiving(voteForID)) {
    Engine::Debug::LogError("Cannot vote for " + std::to_string(voteForID) + ": not a living player", this);
    return;
  }
  // Set before sending, so a second click is refused while the vote is still on its way.
  state = voteForID == -1 ? VoteState::Skip : VoteState::Voted;
  if (cycle != nullptr && cycle->View() != nullptr)
    cycle->View()->Rpc(RpcNames::OnVotedFor, Service::RpcTarget::All, Network::LocalActor(), voteForID);
}

// Votes are accepted during Discussion too: each client runs its own timer, so a sender may
// already be voting while this client still counts the discussion down.
void VotingAbility::ReceiveVotedFor(int voter, int votedFor, const Networking::MessageInfo& info) {
  // The view's rule already dropped a vote naming someone other than its sender.
  if (phase != MeetingPhase::Discussion && phase != MeetingPhase::Voting) {
    Engine::Debug::LogWarning("Dropped a vote of " + std::to_string(voter) + ": no vote is running", this);
    return;
  }
  if (!IsLiving(voter) || HasVoted(votes, voter)) {
    Engine::Debug::LogError("Dropped a vote of " + std::to_string(info.sender) + ": dead, gone or voted already", this);
    return;
  }
  if (votedFor != -1 && !IsLiving(votedFor)) {
    Engine::Debug::LogError("Dropped a vote for " + std::to_string(votedFor) + ": not a living player", this);
    return;
  }
  AddVote(voter, votedFor);
}

void VotingAbility::AddVote(int voter, int votedFor) {
  std::size_t cast = 0;
  for (const auto& entry : votes) cast += entry.second.size();
  if (cast >= kMaxVotes) return;
  votes[votedFor].push_back(voter);
  // Matters for the skip added by OnOvertime; after VoteFor the state is already set and stays as
  // it is.
  if (voter == Network::LocalActor() && state == VoteState::NotVoted)
    state = votedFor == -1 ? VoteState::Skip : VoteState::Voted;
  CountAsMaster();
  VoteValuesChanged.Invoke(this);
}

// Fills in a skip for each living player without a vote. Each client does this on its own table
// and sends no vote messages for it. PassiveAct can call it again on later frames until the result
// arrives; HasVoted then finds the skips in place.
void VotingAbility::OnOvertime() {
  if (phase != MeetingPhase::Discussion && phase != MeetingPhase::Voting) return;
  phase = MeetingPhase::Voting;
  phaseLeft = 0.0f;
  // Only the living vote: a dead player's skip would reach the count early.
  for (Character* c : Lifetime::GetList<Character>().ToList()) {
    if (c == nullptr || c->View() == nullptr) continue;
    const int actor = c->OwnerActorNumber();
    if (IsLiving(actor) && !HasVoted(votes, actor)) AddVote(actor, -1);
  }
  // Needed when the loop added nothing, for example after a change of master; if the last AddVote
  // already sent the result, endSent stops this call.
  CountAsMaster();
}

// Called after each added vote, at overtime and after a leave or a master change, and sends as
// soon as the votes cover the living. With 5 living players, 4 votes return early and the fifth
// sends. Skips are part of the sum, so they count towards that total.
void VotingAbility::CountAsMaster() {
  if (!Network::IsMasterClient() || endSent) return;
  if (phase != MeetingPhase::Discussion && phase != MeetingPhase::Voting) return;
  int living = 0;
  for (Character* c : Lifetime::GetList<Character>())
    if (c != nullptr && c->View() != nullptr && IsLiving(c->OwnerActorNumber())) ++living;
  const VoteCount count = CountVotes(votes);
  if (count.sum < living) return;
  endSent = true;
  GameCycle* cycle = Unit();
  if (cycle != nullptr && cycle->View() != nullptr)
    cycle->View()->Rpc(RpcNames::OnEndVoting, Service::RpcTarget::All, count.result);
}

void VotingAbility::ReceiveEndVoting(int ejected, const Networking::MessageInfo&) {
  // The view's rule already dropped a result that does not come from the current master.
  if (phase != MeetingPhase::Discussion && phase != MeetingPhase::Voting) {
    Engine::Debug::LogWarning("Dropped a vote result: no vote is running", this);
    return;
  }
  ApplyResult(ejected);
}

void VotingAbility::ApplyResult(int ejected) {
  phase = MeetingPhase::Ended;
  endSent = true;
  phaseLeft = kResultSeconds;
  // Checked again because the chosen player may have left or died after the count; the result is
  // then nobody.
  const bool living = ejected != -1 && IsLiving(ejected);
  result = living ? ejected : -1;
  Engine::Debug::Log(living ? "Ejected: " + NicknameOf(ejected) : std::string("Ejected: nobody"));
  // Every client applies the same result: counted once here, announced by nobody.
  if (living)
    if (GameCycle* cycle = Unit()) cycle->OnCrewmateEjected(ejected);
  VoteEnded.Invoke(this, result);
}

void VotingAbility::Confirm() {
  if (phase != MeetingPhase::Ended || !Network::IsMasterClient()) return;
  Close();
}

// A client whose own timer closed the meeting is already in None, so the late confirmation does
// nothing.
void VotingAbility::ReceiveVotingConfirmed(const Networking::MessageInfo&) {
  if (phase == MeetingPhase::Ended) Close();
}

void VotingAbility::Close() {
  if (phase == MeetingPhase::None) return;
  // Cleared first, so a second Close during the steps below returns at the top, and the RPC and
  // the event go out once.
  phase = MeetingPhase::None;
  FreezeLocal(false);
  if (Engine::GameObject* open = panel.get()) Engine::Object::Destroy(open);
  panel.reset(nullptr);
  if (Network::IsMasterClient())
    if (GameCycle* cycle = Unit(); cycle != nullptr && cycle->View() != nullptr)
      cycle->View()->Rpc(RpcNames::OnVotingConfirmed, Service::RpcTarget::Others);
  MeetingClosed.Invoke(this);
}

void VotingAbility::PassiveAct() {
  if (phase == MeetingPhase::None) return;
  // Handled before the timer, so a vote completed by someone leaving ends without waiting for the
  // phase to run out.
  if (recountPending) {
    recountPending = false;
    CountAsMaster();
  }
  // Unscaled time keeps the meeting at normal speed when the game's time scale changes.
  const float dt = Engine::Time::unscaledDeltaTime();
  switch (phase) {
    case MeetingPhase::Discussion:
      phaseLeft -= dt;
      if (phaseLeft <= 0.0f) {
        phase = MeetingPhase::Voting;
        // The phase starts with its full time, not reduced by the overrun of the discussion. With
        // the fallbacks of 15 and 120 seconds, overtime comes about 135 seconds after the start; a
        // time of 0 goes to overtime in this same frame.
        phaseLeft = static_cast<float>(std::max(0, IntParameter<Networking::VotingTimeParameter>(120)));
        if (phaseLeft <= 0.0f) OnOvertime();
      }
      break;
    case MeetingPhase::Voting:
      phaseLeft -= dt;
      if (phaseLeft <= 0.0f) OnOvertime();
      break;
    case MeetingPhase::Ended:
      phaseLeft -= dt;
      // While confirmation is required, the timer keeps falling below zero and the meeting stays
      // open until the master confirms.
      if (phaseLeft <= 0.0f && !WaitsForConfirm()) Close();
      break;
    case MeetingPhase::None:
      break;
  }
}

// Adds this object as a deactivator on the local character's input and remembers the character in
// frozen. Releasing goes through that reference instead of a new search, and does nothing when no
// character was frozen.
void VotingAbility::FreezeLocal(bool freeze) {
  if (freeze) {
    for (Character* c : Lifetime::GetList<Character>()) {
      if (c == nullptr || c->View() == nullptr || !c->IsMine()) continue;
      if (auto* input = c->GetAbility<InputAbility>()) {
        input->AddDeactivator(gameObject());
        frozen.reset(c);
      }
    }
    return;
  }
  if (Character* c = frozen.get())
    if (auto* input = c->GetAbility<InputAbility>()) input->RemoveDeactivator(gameObject());
  frozen.reset(nullptr);
}

void VotingAbility::OnPlayerLeft(const Service::PlayerInfo& player) {
  if (phase != MeetingPhase::Discussion && phase != MeetingPhase::Voting) return;
  // A leaver's vote goes, votes for the leaver become skips; the count waits a frame for the
  // living counts (and the master's seat) to follow the leave.
  DropVoter(votes, player.actor);
  // Set on every client; only the one that is master when PassiveAct runs gets past the check in
  // CountAsMaster.
  recountPending = true;
  VoteValuesChanged.Invoke(this);
}

void VotingAbility::OnMasterSwitched(const Service::PlayerInfo&) {
  // The new master finishes the count the old one may have left unfinished.
  if (phase == MeetingPhase::Discussion || phase == MeetingPhase::Voting) recountPending = true;
}

}  // namespace Gameplay
