// The emergency button of the ship in a real match (this process's game client among raw service
// clients against a room server): the line and the cap through the room's cooldown and the
// player's allowance, presses through the minigame's camera (the shut cap takes them), the
// meeting it calls, and the station staying usable without counting a task.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/characters/Character.h"
#include "src/characters/InteractableObject.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/match/EmergencyMeetingAbility.h"
#include "src/match/GameCycle.h"
#include "src/match/VotingAbility.h"
#include "src/minigames/EmergencyPuzzle.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/PuzzleOption.h"
#include "src/minigames/PuzzleStandardAbilities.h"
#include "src/networking/RoomParameters.h"
#include "src/world/MapObjects.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using GameWorld::Characters::Character;
using GameWorld::Interactable::InteractableObject;
using GameWorld::Puzzles::CloseUIPuzzle;
using GameWorld::Puzzles::EmergencyPuzzleCharacterAbility;
using GameWorld::Puzzles::PuzzleAbility;
using Networking::Network;
using Vellumtide::LifetimeManagement::Lifetime;

constexpr int kMatchView = 997;
constexpr int kSkip = -1;

class EmergencyButtonTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    lobby->minPlayersTable = {{1, 4}, {2, 6}, {3, 9}};
    Engine::Screen::Reset(1280, 720);
  }

  // Five players, the game the master that counts; raw 4 is the impostor.
  void StartMatch(const std::string& room) {
    raw.push_back(&Host("Host", room));
    JoinAsGame(room);
    for (int i = 0; i < 3; ++i) raw.push_back(&Joiner("P" + std::to_string(i + 2)));
    for (Service::Client* c : raw) c->Instantiate("Character", Service::Vec3{1, 0, 1}, Service::Quat{});
    ASSERT_TRUE(StepUntil([&] { return LiveCharacters() == 5; }, 300)) << "characters did not arrive";
    Service::Client& host = *raw.front();
    host.Rpc(kLobbyView, "ReceiveStartGame", Service::RpcTarget::All);
    host.Rpc(kMatchView, "SetGameImpostors", Service::RpcTarget::AllBufferedViaServer,
             {Service::Value::IntArray({raw[3]->LocalActor()})});
    ASSERT_TRUE(StepUntil([] { return GameCycle::Instance() != nullptr && GameCycle::Instance()->RolesGiven(); }, 300));
    Lifetime::GetCached<Networking::VoteDelayParameter>()->SetValue(0);
    Lifetime::GetCached<Networking::ConfirmEjectsParameter>()->SetValue(false);
    Lifetime::GetCached<Networking::EmergencyMeetingsPerPlayerParameter>()->SetValue(2);
    Lifetime::GetCached<Networking::EmergencyCooldownParameter>()->SetValue(5);
    ASSERT_TRUE(host.SetMasterClient(Network::LocalActor()));
    ASSERT_TRUE(StepUntil([] { return Network::IsMasterClient(); }, 300));
    for (auto* data : Engine::FindObjectsOfType<GameWorld::Interactable::StationMapData>())
      if (data->station.kind == GameWorld::Interactable::StationKind::Emergency)
        station = data->GetComponent<InteractableObject>();
    ASSERT_NE(station, nullptr) << "the ship has no usable emergency button";
    for (Character* c : Lifetime::GetList<Character>().ToList())
      if (c != nullptr && c->IsMine()) local = c;
    ASSERT_NE(local, nullptr);
  }
  static VotingAbility* Voting() { return GameCycle::Instance()->GetAbility<VotingAbility>(); }
  static EmergencyMeetingAbility* Meetings() { return GameCycle::Instance()->GetAbility<EmergencyMeetingAbility>(); }
  PuzzleAbility* Puzzle() const { return station->GetAbility<PuzzleAbility>(); }

  // Uses the station as the local player; the button's screen, once it has woken.
  EmergencyPuzzleCharacterAbility* Open() {
    EXPECT_TRUE(station->canInteract);
    station->Use(local);
    GameWorld::Puzzles::PuzzleCharacter* copy = Puzzle()->TargetPuzzle()->Puzzle();
    if (copy == nullptr) return nullptr;
    Step(2);
    return copy->GetAbility<EmergencyPuzzleCharacterAbility>();
  }
  static bool PressCentre(EmergencyPuzzleCharacterAbility* button) {
    return button->PressAt(Engine::Vector2(640.0f, 360.0f));
  }
  static std::string Line(const EmergencyPuzzleCharacterAbility* button) { return button->meetingsText->text(); }
  static bool Red(const EmergencyPuzzleCharacterAbility* button) {
    const Engine::Color c = button->meetingsText->color();
    return c.r > 0.9f && c.g < 0.5f;
  }
  // Everyone skips; the meeting closes a second later.
  void EndMeeting() {
    Voting()->VoteFor(kSkip);
    for (std::size_t i = 0; i < raw.size(); ++i)
      raw[i]->Rpc(kMatchView, "OnVotedFor", Service::RpcTarget::All,
                  {Service::Value(raw[i]->LocalActor()), Service::Value(kSkip)});
    ASSERT_TRUE(StepUntil([] { return !Voting()->MeetingOpen(); }, 400)) << "the meeting did not close";
  }
  void WaitForMeeting() {
    ASSERT_TRUE(StepUntil([] { return Voting()->Phase() == MeetingPhase::Voting; }, 300)) << "no meeting";
  }

  std::vector<Service::Client*> raw;
  InteractableObject* station = nullptr;
  Character* local = nullptr;
};

TEST_F(EmergencyButtonTest, TheCapAndTheLineFollowTheCooldownAndTheAllowance) {
  StartMatch("EMBT01");
  const int tasksBefore = GameCycle::Instance()->CompliteTasks();

  // Ready: two left in white, the cap swings open and the button takes a press.
  EmergencyPuzzleCharacterAbility* button = Open();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Line(button), "You have 2 emergency meetings left");
  EXPECT_FALSE(Red(button));
  EXPECT_TRUE(button->CapOpen());
  Step(30);  // the cap's half second
  ASSERT_TRUE(PressCentre(button));
  Step();
  EXPECT_EQ(Puzzle()->TargetPuzzle()->Puzzle(), nullptr) << "the screen stayed open after the press";
  WaitForMeeting();
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Meeting started by Local (Emergency)"), 1);
  EXPECT_TRUE(station->canInteract) << "the button is used again and again";
  EXPECT_EQ(GameCycle::Instance()->CompliteTasks(), tasksBefore) << "the button counted as a task";
  EndMeeting();

  // During the cooldown: the countdown in red, rounded up; the shut cap takes the press.
  button = Open();
  ASSERT_NE(button, nullptr);
  const float wait = Meetings()->LeftCooldown();
  ASSERT_GT(wait, 0.0f);
  EXPECT_EQ(Line(button), "Crewmates must wait " + std::to_string(static_cast<int>(std::ceil(wait))) +
                              "s before next emergency meeting");
  EXPECT_TRUE(Red(button));
  EXPECT_FALSE(button->CapOpen());
  EXPECT_FALSE(PressCentre(button));
  // Kept open, the line counts down and then the cap opens by itself.
  ASSERT_TRUE(StepUntil([&] { return button->CapOpen(); }, 400)) << Line(button);
  EXPECT_LE(Meetings()->LeftCooldown(), 0.0f);
  EXPECT_EQ(Line(button), "You have 1 emergency meetings left");
  EXPECT_FALSE(Red(button));
  Step(30);
  ASSERT_TRUE(PressCentre(button));
  WaitForMeeting();
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Meeting started by Local (Emergency)"), 2);
  EndMeeting();
  ASSERT_TRUE(StepUntil([] { return Meetings()->LeftCooldown() <= 0.0f; }, 400));

  // None left: red, shut; the close control leaves everything as it was.
  button = Open();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Line(button), "You have 0 emergency meetings left");
  EXPECT_TRUE(Red(button));
  EXPECT_FALSE(button->CapOpen());
  Step(30);
  EXPECT_FALSE(PressCentre(button));
  auto* close = button->Unit()->GetAbility<CloseUIPuzzle>();
  ASSERT_NE(close, nullptr);
  close->closeButton->Press();
  Step();
  EXPECT_EQ(Puzzle()->TargetPuzzle()->Puzzle(), nullptr);
  EXPECT_TRUE(station->canInteract);
  EXPECT_EQ(Meetings()->UsedMeetings(), 2);
  // A press that gets past the cap anyway (a key) closes the screen as solved, but the meeting
  // ability calls nothing.
  button = Open();
  ASSERT_NE(button, nullptr);
  button->LaunchEmergency();
  Step(40);
  EXPECT_EQ(Puzzle()->TargetPuzzle()->Puzzle(), nullptr);
  EXPECT_FALSE(Voting()->MeetingOpen());
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Meeting started by Local (Emergency)"), 2);
  EXPECT_TRUE(station->canInteract);
  EXPECT_EQ(GameCycle::Instance()->CompliteTasks(), tasksBefore);
}

}  // namespace
}  // namespace Gameplay::Test
