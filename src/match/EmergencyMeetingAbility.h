#pragma once
// The local player's emergency meetings, an ability of the match object: how many the room
// allows each player, and the room's cooldown after every meeting (of either kind), in real
// seconds. The emergency button's screen reads both and calls LaunchMeeting().
#include "engine/core/Ref.h"
#include "src/framework/units/Ability.h"

namespace Gameplay {

class GameCycle;
class VotingAbility;

class EmergencyMeetingAbility final : public Vellumtide::UnitFramework::Ability<GameCycle> {
 public:
  ~EmergencyMeetingAbility() override;

  // The room's allowance minus the meetings this player has called.
  int LeftMeetings() const;
  // Seconds until the next emergency meeting may be called; zero or less when none runs.
  float LeftCooldown() const;
  int UsedMeetings() const { return usedMeetings; }

  // Calls an emergency meeting when one is left, no cooldown runs and no meeting is open;
  // false (logged) otherwise.
  bool LaunchMeeting();

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnVoteEnded(VotingAbility* voting, int ejected);

  int usedMeetings = 0;
  double cooldownEndTime = 0.0;
  Engine::Ref<VotingAbility> voting;
};

}  // namespace Gameplay
