/*
 * Relays sabotage launches, ends and repairs between devices and repairs any differences by
 * exchanging whole states. A local station event reaches OnLaunched, OnDiscarded or OnCompleted,
 * which sends the station's list index and then publishes the full state. Incoming calls act on
 * the station at that index, and an incoming state is decoded, checked and merged. Both incoming
 * paths run under the applyingRemote flag, which keeps the outgoing handlers quiet so that a
 * change is not echoed back. The scheme relies on devices holding the same stations in the same
 * list order.
 */
#include "src/match/SabotageSynchronizer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameCycle.h"
#include "src/networking/MessageInfo.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkView.h"
#include "src/networking/RpcNames.h"
#include "src/world/SabotageRepairs.h"
#include "src/world/SabotageStations.h"

namespace Gameplay {

using GameWorld::Interactable::ImpostorSabotageWinInteractableAbility;
using GameWorld::Interactable::LaunchSabotageInteractableAbility;
using GameWorld::Interactable::LockDoorsOnInteract;
using GameWorld::Interactable::PuzzlesSabotageInteractableAbility;
using GameWorld::Interactable::SabotageKind;
using GameWorld::Interactable::SabotagePuzzleTag;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::UnitFramework::IPassiveAbility;
namespace RpcNames = Networking::RpcNames;

VELLUMTIDE_LIFETIME_TYPE(SabotageSynchronizer, Vellumtide::UnitFramework::Ability<GameCycle>, IPassiveAbility,
                         ILifetimePerceiver<LaunchSabotageInteractableAbility>, ILifetimePerceiver<SabotagePuzzleTag>);

SabotageSynchronizer::~SabotageSynchronizer() = default;

namespace {

// Encoder and decoder share this layout: runs, running, repaired, timerMs, cooldownMs. Adding a
// field means changing both loops as well as this number.
constexpr int kFields = 5;
constexpr int kMaxMs = 3600 * 1000;  // no timer of a station runs for an hour

int ToMs(float seconds) {
  // The negated comparison also catches NaN, which would pass a plain "seconds <= 0" test and
  // reach the rounding.
  if (!(seconds > 0.0f)) return 0;
  return std::min(kMaxMs, static_cast<int>(std::lround(seconds * 1000.0f)));
}

// Runs `act` without relaying what it raises: the device where it happened already told everyone.
class Applying {
 public:
  // The earlier value is kept and put back, so a nested guard does not switch relaying on again
  // while the outer one is still at work.
  explicit Applying(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Applying() { flag_ = was_; }
  Applying(const Applying&) = delete;
  Applying& operator=(const Applying&) = delete;

 private:
  bool& flag_;
  bool was_;
};

// Shared by the whole file: the incoming handlers set it through Applying and the outgoing ones
// read it. It covers just the events raised before the guard leaves its scope, so work put off
// until later would be relayed.
bool applyingRemote = false;

}  // namespace

// One running station with 2 runs, repairs 0 and 2 done, 30 seconds left and no cooldown becomes
// {1, 2, 1, 5, 30000, 0}: the count, then its five fields, with the repairs as bits 1 + 4 = 5.
std::vector<int> EncodeSabotageState(const std::vector<SabotageStationState>& states) {
  std::vector<int> out;
  out.reserve(1 + states.size() * kFields);
  out.push_back(static_cast<int>(states.size()));
  for (const SabotageStationState& s : states) {
    // The payload holds signed numbers and the decoder refuses negative ones, so the count is
    // capped at the largest int.
    out.push_back(static_cast<int>(std::min(s.runs, 0x7fffffffu)));
    out.push_back(s.running ? 1 : 0);
    // Sixteen repairs fit; the decoder's upper limit and the loop in MergeState use the same
    // width.
    out.push_back(static_cast<int>(s.repaired & 0xffffu));
    out.push_back(std::clamp(s.timerMs, 0, kMaxMs));
    out.push_back(std::clamp(s.cooldownMs, 0, kMaxMs));
  }
  return out;
}

// On failure `states` may already hold the stations read before the bad one, so a caller must not
// use it when this returns false.
bool DecodeSabotageState(const std::vector<int>& payload, std::vector<SabotageStationState>& states) {
  states.clear();
  if (payload.empty()) return false;
  const int count = payload[0];
  // The count is bounded before it is multiplied, so the length check below works with a small
  // number: at most 1 + 256 * 5 = 1281 entries.
  if (count < 0 || static_cast<std::size_t>(count) > SabotageSynchronizer::kMaxStations) return false;
  if (payload.size() != 1 + static_cast<std::size_t>(count) * kFields) return false;
  for (int i = 0; i < count; ++i) {
    // Station i starts at 1 + 5 * i, so station 2 begins at entry 11.
    const int* f = &payload[1 + static_cast<std::size_t>(i) * kFields];
    if (f[0] < 0 || (f[1] != 0 && f[1] != 1) || f[2] < 0 || f[2] > 0xffff || f[3] < 0 || f[3] > kMaxMs || f[4] < 0 ||
        f[4] > kMaxMs)
      return false;
    states.push_back(
        SabotageStationState{static_cast<unsigned>(f[0]), f[1] == 1, static_cast<unsigned>(f[2]), f[3], f[4]});
  }
  return true;
}

// Without a cycle or a view nothing is registered and `registered` stays false, which tells
// Dispose that there is nothing to take back. The handlers capture `this`, so they must be
// unregistered before this object goes.
void SabotageSynchronizer::Initialize() {
  Ability::Initialize();
  GameCycle* cycle = Unit();
  Networking::NetworkView* view = cycle != nullptr ? cycle->View() : nullptr;
  if (view == nullptr) return;
  view->Register<std::uint8_t>(RpcNames::SetSabotageLaunched, [this](std::uint8_t i) { SetSabotageLaunched(i); });
  view->Register<std::uint8_t>(RpcNames::SetSabotageDiscarded, [this](std::uint8_t i) { SetSabotageDiscarded(i); });
  view->Register<std::uint8_t>(RpcNames::SetSabotagePuzzleCompleted,
                               [this](std::uint8_t i) { SetSabotagePuzzleCompleted(i); });
  view->Register<std::vector<int>>(
      RpcNames::SetSabotageState,
      [this](const std::vector<int>& state, const Networking::MessageInfo& info) { ReceiveState(state, info); });
  registered = true;
}

void SabotageSynchronizer::Dispose() {
  if (registered) {
    if (GameCycle* cycle = Unit(); cycle != nullptr && cycle->View() != nullptr) {
      for (const char* name : {RpcNames::SetSabotageLaunched, RpcNames::SetSabotageDiscarded,
                               RpcNames::SetSabotagePuzzleCompleted, RpcNames::SetSabotageState})
        cycle->View()->Unregister(name);
    }
    registered = false;
  }
  // The stations and tags can outlive this object, so its handlers are taken off them before the
  // lists that lead to them are cleared. An entry whose object is already gone gives null and is
  // passed over.
  for (const auto& s : sabotages)
    if (Launch* launch = s.get()) {
      launch->Launched.Remove(this, &SabotageSynchronizer::OnLaunched);
      launch->Discarded.Remove(this, &SabotageSynchronizer::OnDiscarded);
    }
  for (const auto& t : puzzles)
    if (Tag* tag = t.get()) tag->Completed.Remove(this, &SabotageSynchronizer::OnCompleted);
  sabotages.clear();
  puzzles.clear();
  Ability::Dispose();
}

// The position given here is the station's address in messages, so two devices agree on an index
// only when they registered the same stations in the same order. At 256 entries the last index is
// 255, the largest a byte can hold; a further station still works locally but gets no
// subscription.
void SabotageSynchronizer::OnInitialized(Launch* launch) {
  if (launch == nullptr) return;
  if (sabotages.size() >= kMaxStations) {
    Engine::Debug::LogError("More than 256 sabotage stations: " + launch->StationId() + " is not relayed", this);
    return;
  }
  sabotages.emplace_back(launch);
  launch->Launched.Add(this, &SabotageSynchronizer::OnLaunched);
  launch->Discarded.Add(this, &SabotageSynchronizer::OnDiscarded);
}

void SabotageSynchronizer::OnDisposed(Launch* launch) {
  // Order is the address: removal keeps the others' positions as the other devices know them.
  auto found = std::find_if(sabotages.begin(), sabotages.end(), [&](const auto& s) { return s.get() == launch; });
  // A station turned away at the limit was not subscribed and is not in the list, so there is
  // nothing to undo.
  if (found == sabotages.end()) return;
  launch->Launched.Remove(this, &SabotageSynchronizer::OnLaunched);
  launch->Discarded.Remove(this, &SabotageSynchronizer::OnDiscarded);
  sabotages.erase(found);
}

// Repair tags have a list of their own, so index 3 in a repair message is unrelated to index 3 in
// a launch message.
void SabotageSynchronizer::OnInitialized(Tag* tag) {
  if (tag == nullptr) return;
  if (puzzles.size() >= kMaxStations) {
    Engine::Debug::LogError("More than 256 repair stations: one is not relayed", this);
    return;
  }
  puzzles.emplace_back(tag);
  tag->Completed.Add(this, &SabotageSynchronizer::OnCompleted);
}

void SabotageSynchronizer::OnDisposed(Tag* tag) {
  auto found = std::find_if(puzzles.begin(), puzzles.end(), [&](const auto& t) { return t.get() == tag; });
  if (found == puzzles.end()) return;
  tag->Completed.Remove(this, &SabotageSynchronizer::OnCompleted);
  puzzles.erase(found);
}

int SabotageSynchronizer::IndexOf(const Launch* launch) const {
  for (std::size_t i = 0; i < sabotages.size(); ++i)
    if (sabotages[i].get() == launch) return static_cast<int>(i);
  // Callers take -1 as "not relayed" and send nothing.
  return -1;
}

int SabotageSynchronizer::IndexOf(const Tag* tag) const {
  for (std::size_t i = 0; i < puzzles.size(); ++i)
    if (puzzles[i].get() == tag) return static_cast<int>(i);
  return -1;
}

// ---- outgoing ----

void SabotageSynchronizer::OnLaunched(Launch* launch) {
  const int index = IndexOf(launch);
  // While a remote change is being applied, the event is an echo of what another device already
  // announced, and sending it again would bounce it between devices.
  if (applyingRemote || index < 0 || Unit() == nullptr || Unit()->View() == nullptr) return;
  Unit()->View()->Rpc(RpcNames::SetSabotageLaunched, Service::RpcTarget::Others, static_cast<std::uint8_t>(index));
  // The event goes just to the clients now in the room; the state that follows updates the cached
  // entry for later arrivals.
  PublishState();
}

void SabotageSynchronizer::OnDiscarded(Launch* launch) {
  const int index = IndexOf(launch);
  if (applyingRemote || index < 0 || Unit() == nullptr || Unit()->View() == nullptr) return;
  Unit()->View()->Rpc(RpcNames::SetSabotageDiscarded, Service::RpcTarget::Others, static_cast<std::uint8_t>(index));
  PublishState();
}

// Sends the tag's index in `puzzles`, not its position within its station. The state that follows
// carries the same repair as a bit of the station's mask.
void SabotageSynchronizer::OnCompleted(Tag* tag) {
  const int index = IndexOf(tag);
  if (applyingRemote || index < 0 || Unit() == nullptr || Unit()->View() == nullptr) return;
  Unit()->View()->Rpc(RpcNames::SetSabotagePuzzleCompleted, Service::RpcTarget::Others,
                      static_cast<std::uint8_t>(index));
  PublishState();
}

void SabotageSynchronizer::PublishState() {
  if (Unit() == nullptr || Unit()->View() == nullptr) return;
  payload = EncodeSabotageState(CurrentState());
  // One entry in the room cache, replaced by every newer state: an arrival reads the latest.
  Unit()->View()->RpcKeyed(RpcNames::SetSabotageState, Service::RpcTarget::AllBuffered, 0, payload);
  // Restarts the wait, so the master's periodic refresh comes a full interval after its latest
  // publication, whatever caused that.
  refreshIn = kRefreshSeconds;
}

// The countdown runs on every device, master or not, so one that becomes master while a sabotage
// runs takes over the refresh within one interval.
void SabotageSynchronizer::PassiveAct() {
  refreshIn -= Engine::Time::deltaTime();
  if (refreshIn > 0.0f) return;
  refreshIn = kRefreshSeconds;
  if (Networking::Network::IsMasterClient() && AnythingRunning()) PublishState();
}

bool SabotageSynchronizer::AnythingRunning() const {
  for (const auto& s : sabotages)
    if (const Launch* launch = s.get(); launch != nullptr && launch->IsRunning()) return true;
  return false;
}

// ---- incoming ----

void SabotageSynchronizer::SetSabotageLaunched(std::uint8_t index) {
  // The index comes from the network, and a listed station may have been destroyed since, so both
  // the range and the reference are checked before use.
  if (index >= sabotages.size() || !sabotages[index]) {
    Engine::Debug::LogError("SetSabotageLaunched: index " + std::to_string(index) + " is out of range", this);
    return;
  }
  Applying quiet(applyingRemote);
  sabotages[index]->LaunchRemote();
}

void SabotageSynchronizer::SetSabotageDiscarded(std::uint8_t index) {
  if (index >= sabotages.size() || !sabotages[index]) {
    Engine::Debug::LogError("SetSabotageDiscarded: index " + std::to_string(index) + " is out of range", this);
    return;
  }
  // Discard is the same call a local end would use; the guard alone keeps it from being sent out
  // again.
  Applying quiet(applyingRemote);
  sabotages[index]->Discard();
}

namespace {

// Finds the station whose repair list contains the tag by going through all stations, since a
// repair message names just the tag. Returns null when no station with repairs lists it.
PuzzlesSabotageInteractableAbility* RepairsOf(const std::vector<Engine::Ref<LaunchSabotageInteractableAbility>>& list,
                                              const SabotagePuzzleTag* tag) {
  for (const auto& s : list) {
    auto* repairs = s ? s->GetAbility<PuzzlesSabotageInteractableAbility>() : nullptr;
    if (repairs == nullptr) continue;
    for (const auto& t : repairs->puzzles)
      if (t.get() == tag) return repairs;
  }
  return nullptr;
}

}  // namespace

void SabotageSynchronizer::SetSabotagePuzzleCompleted(std::uint8_t index) {
  if (index >= puzzles.size() || !puzzles[index]) {
    Engine::Debug::LogError("SetSabotagePuzzleCompleted: index " + std::to_string(index) + " is out of range", this);
    return;
  }
  Applying quiet(applyingRemote);
  Tag* tag = puzzles[index].get();
  // Counting through the station lets the repair advance its sabotage. A tag that belongs to no
  // listed station has no count to advance, so just its puzzle is closed.
  if (PuzzlesSabotageInteractableAbility* repairs = RepairsOf(sabotages, tag)) {
    repairs->CountRemoteRepair(tag);
  } else {
    tag->DisablePuzzle();
  }
}

void SabotageSynchronizer::ReceiveState(const std::vector<int>& state, const Networking::MessageInfo& info) {
  if (info.local) return;  // this device's own state
  std::vector<SabotageStationState> states;
  // A malformed message is dropped whole, so a partly decoded state is not merged.
  if (!DecodeSabotageState(state, states)) {
    Engine::Debug::LogError("Dropped a malformed sabotage state from " + std::to_string(info.sender), this);
    return;
  }
  MergeState(states);
}

std::vector<SabotageStationState> SabotageSynchronizer::CurrentState() const {
  std::vector<SabotageStationState> states;
  states.reserve(sabotages.size());
  for (const auto& s : sabotages) {
    // A station that is gone still contributes a default entry. Skipping it would shift the later
    // entries and make the length disagree with the list.
    SabotageStationState state;
    if (const Launch* launch = s.get()) {
      state.runs = launch->Runs();
      state.running = launch->IsRunning();
      if (const auto* repairs = launch->GetAbility<PuzzlesSabotageInteractableAbility>())
        state.repaired = repairs->RepairedMask();
      if (const auto* win = launch->GetAbility<ImpostorSabotageWinInteractableAbility>())
        state.timerMs = ToMs(win->SecondsLeft());
      // The critical countdown and the door lock share one field; if a station had both abilities,
      // the lock's time would win because it is written last.
      if (const auto* lock = launch->GetAbility<LockDoorsOnInteract>()) state.timerMs = ToMs(lock->SecondsLeft());
      if (launch->cooldown && launch->cooldown->IsInProgress()) state.cooldownMs = ToMs(launch->cooldown->Cooldown());
    }
    states.push_back(state);
  }
  return states;
}

void SabotageSynchronizer::MergeState(const std::vector<SabotageStationState>& states) {
  // Entries are matched by position alone, so with a different number of stations there is no
  // telling which entry belongs to which, and the whole state is refused.
  if (states.size() != sabotages.size()) {
    Engine::Debug::LogError("A sabotage state of " + std::to_string(states.size()) + " stations does not fit the " +
                                std::to_string(sabotages.size()) + " of this ship",
                            this);
    return;
  }
  Applying quiet(applyingRemote);
  for (std::size_t i = 0; i < states.size(); ++i) {
    Launch* launch = sabotages[i].get();
    if (launch == nullptr) continue;
    const SabotageStationState& remote = states[i];
    auto* repairs = launch->GetAbility<PuzzlesSabotageInteractableAbility>();
    const bool doors = launch->Kind() == SabotageKind::Doors;
    // The run count decides whose view is newer. With 1 run here and 2 there, the remote state is
    // adopted; with 2 here and 1 there, it is skipped; with equal counts, it describes the same
    // run, and just its end and its repairs are merged.
    if (remote.runs > launch->Runs()) {
      // A launch (and maybe its end) this device never heard of.
      if (launch->IsRunning() && !doors) launch->Discard();
      if (remote.running) {
        // The launch comes before the timers, so the countdown or lock it starts is then set to
        // the sender's remaining time: 12500 ms continues as 12.5 seconds.
        launch->LaunchRemote();
        if (auto* win = launch->GetAbility<ImpostorSabotageWinInteractableAbility>(); win != nullptr && win->cooldown)
          win->cooldown->ContinueCooldown(static_cast<float>(remote.timerMs) / 1000.0f, win->cooldown->defaultCooldown);
        if (auto* lock = launch->GetAbility<LockDoorsOnInteract>(); lock != nullptr && lock->cooldown)
          lock->cooldown->ContinueCooldown(static_cast<float>(remote.timerMs) / 1000.0f,
                                           lock->cooldown->defaultCooldown);
      }
      // Done even when the remote run is already over, so the next state with this count is
      // treated as the same run and not as another missed launch.
      launch->AdoptRuns(remote.runs);
      if (launch->cooldown)
        launch->cooldown->ContinueCooldown(static_cast<float>(remote.cooldownMs) / 1000.0f,
                                           launch->cooldown->defaultCooldown);
    } else if (remote.runs < launch->Runs() || remote.runs == 0) {
      continue;  // older news
    } else if (launch->IsRunning() && !remote.running && !doors) {
      launch->Discard();  // the end of this run went missing here
      continue;
    }
    // A run just adopted above also gets here, so the repairs already made in it are taken over in
    // the same pass.
    if (repairs == nullptr || !launch->IsRunning()) continue;
    // Repairs of the same run are united: one made elsewhere closes its station here too.
    for (std::size_t t = 0; t < repairs->puzzles.size() && t < 16; ++t) {
      // Bit t stands for entry t of the station's own repair list. If the remote mask is 5 and
      // just repair 0 is done here, t = 2 is the one counted. Repairs done here but absent there
      // are kept.
      SabotagePuzzleTag* tag = repairs->puzzles[t].get();
      if (tag != nullptr && (remote.repaired & (1u << t)) != 0 && !repairs->IsRepaired(tag))
        repairs->CountRemoteRepair(tag);
      // The repair just counted may have ended the sabotage, and further repairs must not be
      // counted against a finished run.
      if (!launch->IsRunning()) break;
    }
  }
}

}  // namespace Gameplay
