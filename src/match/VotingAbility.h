#pragma once
// Meetings, an ability of the match object. A report or the emergency button sends
// "OnStartVoting" to all; every client opens the meeting (the vote screen, when configured),
// removes the bodies and freezes its player. The meeting clock runs on every client: the
// discussion (the room's vote delay), then the voting time. Each vote is sent to all; the master
// counts after every vote, after a voter leaves and when it becomes master, and once every
// living player has voted (missing votes become skips when the time runs out) it sends
// "OnEndVoting" with the result. Every client applies the ejection; the meeting closes 1 s
// later, or, with the room's confirm-ejects setting, when the master confirms.
//
// Log lines (every client): "Meeting started by NICK (Report|Emergency)", "Ejected: NICK",
// "Ejected: nobody".
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/Ability.h"
#include "src/framework/units/AbilityInterfaces.h"
#include "src/match/VoteCount.h"

namespace Engine {
class GameObject;
}
namespace Service {
struct PlayerInfo;
}
namespace GameWorld::Characters {
class Character;
class ReportAbility;
}  // namespace GameWorld::Characters
namespace Gameplay::Networking {
struct MessageInfo;
}

namespace Gameplay {

class GameCycle;

enum class VoteType : std::uint8_t { EmergencyMeeting = 0, DeadBodyReported = 1 };
enum class VoteState : int { NotVoted = 0, Voted = 1, Skip = 2 };
// Where the current meeting stands on this client.
enum class MeetingPhase { None, Discussion, Voting, Ended };

const char* ToString(VoteType type);

class VotingAbility final
    : public Vellumtide::UnitFramework::Ability<GameCycle>,
      public Vellumtide::UnitFramework::IPassiveAbility,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<GameWorld::Characters::ReportAbility> {
 public:
  // A room never holds more players: votes beyond are refused.
  static constexpr std::size_t kMaxVotes = 64;
  // How long the result stays on screen without confirm-ejects (real seconds).
  static constexpr float kResultSeconds = 1.0f;

  ~VotingAbility() override;

  // Configured: the vote screen made on every client when a meeting opens (optional).
  const Engine::TemplateBase* votePanelTemplate = nullptr;

  // Sends "OnStartVoting"; refused (logged) while a meeting is open, after the end of the match
  // and for a dead local player.
  void StartVoting(VoteType type);
  // The local player's vote, -1 to skip; once per meeting, living players only, while voting.
  void VoteFor(int voteForID);
  // The voting time ran out: every living player without a vote skips (applied locally).
  void OnOvertime();
  // The master's confirmation of the result (the vote screen's confirm button).
  void Confirm();

  VoteState State() const { return state; }
  const VoteTable& Votes() const { return votes; }
  MeetingPhase Phase() const { return phase; }
  bool MeetingOpen() const { return phase != MeetingPhase::None; }
  VoteType Type() const { return type; }
  int Caller() const { return caller; }
  // Seconds left of the discussion or the voting time.
  float PhaseLeft() const { return phaseLeft; }
  // The result once announced (-1 for nobody).
  int Result() const { return result; }
  // Whether the result waits for the master's confirmation.
  bool WaitsForConfirm() const;
  // Whether `actor` is a living player of this match (may vote, may be voted for).
  static bool IsLiving(int actor);

  Engine::Event<VotingAbility*> VoteValuesChanged;
  Engine::Event<VotingAbility*, int> VoteEnded;
  // Raised on every client when a meeting opens (the minigames close on it) and when it closes.
  Engine::Event<VotingAbility*> MeetingStarted;
  Engine::Event<VotingAbility*> MeetingClosed;

  void PassiveAct() override;
  void OnInitialized(GameWorld::Characters::ReportAbility* report) override;
  void OnDisposed(GameWorld::Characters::ReportAbility* report) override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnReported(GameWorld::Characters::ReportAbility* report);
  void ReceiveStartVoting(std::uint8_t type, const Networking::MessageInfo& info);
  void ReceiveVotedFor(int voter, int votedFor, const Networking::MessageInfo& info);
  void ReceiveEndVoting(int ejected, const Networking::MessageInfo& info);
  void ReceiveVotingConfirmed(const Networking::MessageInfo& info);
  void AddVote(int voter, int votedFor);
  void CountAsMaster();
  void ApplyResult(int ejected);
  void Close();
  void FreezeLocal(bool freeze);
  void OnPlayerLeft(const Service::PlayerInfo& player);
  void OnMasterSwitched(const Service::PlayerInfo& player);

  VoteState state = VoteState::NotVoted;
  VoteTable votes;
  MeetingPhase phase = MeetingPhase::None;
  VoteType type = VoteType::EmergencyMeeting;
  int caller = -1;
  int result = -1;
  float phaseLeft = 0.0f;
  bool endSent = false;
  bool recountPending = false;
  bool subscribed = false;
  Engine::Ref<Engine::GameObject> panel;
  Engine::Ref<GameWorld::Characters::Character> frozen;
};

}  // namespace Gameplay
