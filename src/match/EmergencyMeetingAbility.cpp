/*
 * Limits how often the local player may call an emergency meeting, by a count of used meetings and
 * a cooldown end time. Initialize finds the match's VotingAbility and listens to it, and an ended
 * vote starts the cooldown anew. LaunchMeeting checks both limits before it asks the same
 * VotingAbility to start a vote.
 */
#include "src/match/EmergencyMeetingAbility.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameCycle.h"
#include "src/match/VotingAbility.h"
#include "src/networking/Network.h"
#include "src/networking/RoomParameters.h"

namespace Gameplay {

using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::UnitFramework::Ability;

VELLUMTIDE_LIFETIME_TYPE(EmergencyMeetingAbility, Ability<GameCycle>);

EmergencyMeetingAbility::~EmergencyMeetingAbility() = default;

int EmergencyMeetingAbility::LeftMeetings() const {
  auto* p = Lifetime::GetCached<Networking::EmergencyMeetingsPerPlayerParameter>();
  return (p != nullptr ? p->Value() : 1) - usedMeetings;
}

float EmergencyMeetingAbility::LeftCooldown() const {
  // Subtracted as doubles and narrowed afterwards, so a large clock value costs the short
  // remainder no precision.
  return static_cast<float>(cooldownEndTime - Engine::Time::unscaledTimeAsDouble());
}

void EmergencyMeetingAbility::Initialize() {
  Ability::Initialize();
  if (GameCycle* cycle = Unit()) voting = cycle->GetAbility<VotingAbility>();
  if (voting != nullptr) voting->VoteEnded.Add(this, &EmergencyMeetingAbility::OnVoteEnded);
}

void EmergencyMeetingAbility::Dispose() {
  if (voting != nullptr) voting->VoteEnded.Remove(this, &EmergencyMeetingAbility::OnVoteEnded);
  voting = nullptr;
  Ability::Dispose();
}

void EmergencyMeetingAbility::OnVoteEnded(VotingAbility*, int) {
  auto* p = Lifetime::GetCached<Networking::EmergencyCooldownParameter>();
  // The setting is read once, when the vote ends: at time 100 with the fallback of 15, the
  // cooldown runs to 115.
  cooldownEndTime = Engine::Time::unscaledTimeAsDouble() + (p != nullptr ? p->Value() : 15);
}

bool EmergencyMeetingAbility::LaunchMeeting() {
  if (LeftMeetings() <= 0) {
    Engine::Debug::LogWarning("No emergency meetings left", this);
    return false;
  }
  // The button's cover keeps players out during the cooldown; a press that gets through anyway
  // (a key, a script) must not beat the room's setting.
  if (LeftCooldown() > 0.0f) {
    Engine::Debug::LogWarning("The emergency cooldown is still running", this);
    return false;
  }
  if (voting == nullptr || voting->MeetingOpen() || !VotingAbility::IsLiving(Networking::Network::LocalActor()))
    return false;
  // Counted only after the checks have passed, so a refused press uses up no meeting.
  ++usedMeetings;
  voting->StartVoting(VoteType::EmergencyMeeting);
  return true;
}

}  // namespace Gameplay
