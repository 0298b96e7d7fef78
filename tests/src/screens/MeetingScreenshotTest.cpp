// Real GL frames of the meeting's screens in a real match (this process's game client among raw
// service clients against a room server): the emergency button, the vote screen while voting
// (a confirm window open) and after the result in both orientations, the ejection card, a ghost's
// view of the ship and a ghost's vote screen, and the button shut during the cooldown. Opens an SDL window on the
// offscreen driver when no X display is set (or runs under xvfb-run); skips when no window or GL context can be made.
// The frames are written as PNGs into $MATCH_SCREENSHOT_DIR (or the working directory).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/math/Color.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "src/characters/Character.h"
#include "src/characters/DeathAbility.h"
#include "src/characters/GhostAbility.h"
#include "src/characters/InteractableObject.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/match/GameCycle.h"
#include "src/match/VotingAbility.h"
#include "src/minigames/EmergencyPuzzle.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleOption.h"
#include "src/minigames/PuzzleStandardAbilities.h"
#include "src/networking/RoomParameters.h"
#include "src/screens/VotePanel.h"
#include "src/screens/VotePersonView.h"
#include "src/world/MapObjects.h"
#include "support/TestWindow.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using Engine::Color32;
using GameWorld::Characters::Character;
using GameWorld::Interactable::InteractableObject;
using Networking::Network;
using UI::Game::VotePanel;
using UI::Game::VotePersonView;
using Vellumtide::LifetimeManagement::Lifetime;

constexpr int kMatchView = 997;
constexpr int kSkip = -1;

std::string ShotPath(const std::string& name) {
  const char* dir = std::getenv("MATCH_SCREENSHOT_DIR");
  return (dir != nullptr && *dir != 0 ? std::string(dir) + "/" : std::string()) + name + ".png";
}

class MeetingScreenshot : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    if (const char* why = TestSupport::OpenTestGL(1280, 1280)) GTEST_SKIP() << why;
    opened = true;
    lobby->minPlayersTable = {{1, 4}, {2, 6}, {3, 9}};
  }
  void TearDown() override {
    if (opened) {
      Engine::Graphics::Shutdown();
      Engine::Platform::Shutdown();
    }
    MatchFixture::TearDown();
  }

  // Five players, the game the master that counts; raw 4 ("P4") is the impostor.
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
    // The host hands out the lobby colours, as a master does.
    for (int i = 0; i < 5; ++i)
      host.Rpc(kLobbyView, "SetGameLobbyColor", Service::RpcTarget::AllBuffered, Args(Actor(i), i * 2));
    ASSERT_TRUE(StepUntil([] { return GameCycle::Instance() != nullptr && GameCycle::Instance()->RolesGiven(); }, 300));
    Lifetime::GetCached<Networking::VoteDelayParameter>()->SetValue(0);
    Lifetime::GetCached<Networking::VotingTimeParameter>()->SetValue(60);
    Lifetime::GetCached<Networking::ConfirmEjectsParameter>()->SetValue(false);
    ASSERT_TRUE(host.SetMasterClient(Network::LocalActor()));
    ASSERT_TRUE(StepUntil([] { return Network::IsMasterClient(); }, 300));
    ASSERT_TRUE(StepUntil([&] { return Customize()->ColorPairs().size() == 5; }, 300)) << "colours missing";
  }
  int Actor(int index) const { return index == 0 ? Network::LocalActor() : raw[index - 1]->LocalActor(); }
  static VotingAbility* Voting() { return GameCycle::Instance()->GetAbility<VotingAbility>(); }
  VotePersonView* Row(int index) const {
    return Lifetime::GetCached<VotePanel>()->RowOf(index == kSkip ? kSkip : Actor(index));
  }
  void RawVote(int voter, int target) {
    raw[voter - 1]->Rpc(kMatchView, "OnVotedFor", Service::RpcTarget::All,
                        {Service::Value(Actor(voter)), Service::Value(target == kSkip ? kSkip : Actor(target))});
  }
  void OpenMeeting(int by) {
    raw[by - 1]->Rpc(kMatchView, "OnStartVoting", Service::RpcTarget::All, {Service::Value(1)});
    ASSERT_TRUE(StepUntil([] { return Voting()->Phase() == MeetingPhase::Voting; }, 300)) << "no meeting";
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Engine::Overlay::Clear();
      Step(1);
      Engine::Graphics::RenderFrame(false);
    }
    ASSERT_TRUE(Engine::Graphics::ReadScreenPixels(pixels, w, h));
  }
  Color32 At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  }
  void Save(const std::string& name) const {
    const std::string path = ShotPath(name);
    EXPECT_TRUE(Engine::WritePng(path, pixels, w, h)) << path;
  }
  // Pixels in the frame matching a test, every second one in each direction.
  template <class F>
  int Count(F&& test) const {
    int n = 0;
    for (int y = 0; y < h; y += 2)
      for (int x = 0; x < w; x += 2) n += test(At(x, y)) ? 1 : 0;
    return n;
  }
  static bool Light(const Color32& c) { return c.r > 200 && c.g > 200 && c.b > 200; }
  static bool Red(const Color32& c) { return c.r > 130 && c.g < 60 && c.b < 60; }
  // The vote screen's backdrop, dark blue, in the corner.
  void ExpectBackdrop() const {
    const Color32 corner = At(4, 4);
    EXPECT_LT(std::max({corner.r, corner.g, corner.b}), 60);
    EXPECT_GT(corner.b, corner.r);
  }

  bool opened = false;
  std::vector<Service::Client*> raw;
  std::vector<Color32> pixels;
  int w = 0, h = 0;
};

TEST_F(MeetingScreenshot, TheButtonTheVoteScreenTheEjectionAndAGhostsView) {
  StartMatch("SHOT01");
  InteractableObject* station = nullptr;
  for (auto* data : Engine::FindObjectsOfType<GameWorld::Interactable::StationMapData>())
    if (data->station.kind == GameWorld::Interactable::StationKind::Emergency)
      station = data->GetComponent<InteractableObject>();
  ASSERT_NE(station, nullptr);
  Character* local = nullptr;
  for (Character* c : Lifetime::GetList<Character>().ToList())
    if (c != nullptr && c->IsMine()) local = c;
  ASSERT_NE(local, nullptr);

  struct Shape {
    const char* name;
    int width, height;
  };
  const Shape shapes[] = {{"landscape", 1280, 720}, {"portrait", 720, 1280}};
  // The emergency button, ready: the cap open over the red button.
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Engine::Screen::SetResolution(shape.width, shape.height, false);
    station->Use(local);
    auto* option = station->GetAbility<GameWorld::Puzzles::PuzzleAbility>()->TargetPuzzle();
    ASSERT_NE(option->Puzzle(), nullptr);
    Frames(40);
    Save(std::string("emergency-") + shape.name);
    EXPECT_GT(Count(Red), 2000) << "the red button shows";
    option->Puzzle()->GetAbility<GameWorld::Puzzles::CloseUIPuzzle>()->closeButton->Press();
    Frames(2);
  }

  // Landscape: P2 reports; the local player has the window of P4's row open while two have voted.
  Engine::Screen::SetResolution(1280, 720, false);
  OpenMeeting(2);
  RawVote(1, 4);
  RawVote(2, kSkip);
  Row(4)->mainButton->Press();
  Frames(20);
  Save("vote-voting-landscape");
  ExpectBackdrop();
  EXPECT_GT(Count(Light), 3000) << "the rows' light faces";
  // The result: P3 out by three votes.
  Row(3)->mainButton->Press();
  Row(3)->confirmButton->Press();
  RawVote(3, 3);
  RawVote(4, 3);
  ASSERT_TRUE(StepUntil([] { return Voting()->Phase() == MeetingPhase::Ended; }, 300));
  Frames(5);
  Save("vote-result-landscape");
  EXPECT_EQ(Row(3)->VoterIconCount(), 3u);
  ASSERT_TRUE(StepUntil([] { return Lifetime::GetCached<UI::Game::EjectionPanel>() != nullptr; }, 200));
  Frames(5);
  Save("ejection-landscape");
  ASSERT_TRUE(StepUntil([] { return Lifetime::GetCached<UI::Game::EjectionPanel>() == nullptr; }, 300));
  // The button during the cooldown that follows every meeting: the cap shut, the line in red.
  station->Use(local);
  auto* option = station->GetAbility<GameWorld::Puzzles::PuzzleAbility>()->TargetPuzzle();
  ASSERT_NE(option->Puzzle(), nullptr);
  Frames(20);
  Save("emergency-cooldown-landscape");
  EXPECT_FALSE(option->Puzzle()->GetAbility<GameWorld::Puzzles::EmergencyPuzzleCharacterAbility>()->CapOpen());
  option->Puzzle()->GetAbility<GameWorld::Puzzles::CloseUIPuzzle>()->closeButton->Press();
  Frames(2);

  // Portrait: a tie.
  Engine::Screen::SetResolution(720, 1280, false);
  Frames(2);
  OpenMeeting(2);
  RawVote(1, 4);
  RawVote(2, 1);
  Frames(20);
  Save("vote-voting-portrait");
  ExpectBackdrop();
  EXPECT_GT(Count(Light), 3000) << "the rows' light faces";
  Row(4)->mainButton->Press();
  Row(4)->confirmButton->Press();
  RawVote(4, 1);
  ASSERT_TRUE(StepUntil([] { return Voting()->Phase() == MeetingPhase::Ended; }, 300));
  Frames(5);
  Save("vote-result-portrait");
  EXPECT_EQ(Lifetime::GetCached<VotePanel>()->StatusText(), "No one was ejected. (Tie)");
  ASSERT_TRUE(StepUntil([] { return !Voting()->MeetingOpen(); }, 200));
  ASSERT_TRUE(StepUntil([] { return Lifetime::GetCached<UI::Game::EjectionPanel>() == nullptr; }, 300));

  // A ghost: the impostor kills the local player; the ship as the ghost sees it, then its vote
  // screen with every row locked.
  Engine::Screen::SetResolution(1280, 720, false);
  raw[3]->Rpc(kMatchView, "OnCrewmateKilled", Service::RpcTarget::Others, {Service::Value(Actor(0))});
  ASSERT_TRUE(StepUntil([&] { return local->GetAbility<GameWorld::Characters::GhostAbility>() != nullptr; }, 200));
  Frames(40);
  Save("ghost-landscape");
  OpenMeeting(2);
  Frames(10);
  Save("vote-ghost-landscape");
  ExpectBackdrop();
  EXPECT_TRUE(Lifetime::GetCached<VotePanel>()->LocalIsDead());
}

}  // namespace
}  // namespace Gameplay::Test
