// Sabotage stations against a real room server: this process's game client is a crewmate on the
// real ship beside raw service clients who stand for the other devices (the impostor's launches
// and the other crewmates' repairs arrive as the station events they would send). Each kind's
// launch, repair and end is checked on the game client and in what it relays to the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/characters/Brain.h"
#include "src/characters/DeathAbility.h"
#include "src/characters/InteractableObject.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/hud/TodoListUIAbility.h"
#include "src/match/CrewmatesLightController.h"
#include "src/match/GameCycle.h"
#include "src/match/SabotageSynchronizer.h"
#include "src/match/TasksListAbility.h"
#include "src/minigames/PuzzleOption.h"
#include "src/networking/NetworkView.h"
#include "src/networking/RoomParameters.h"
#include "src/vision/LightAbility.h"
#include "src/world/MapObjects.h"
#include "src/world/SabotageRepairs.h"
#include "src/world/SabotageStations.h"
#include "tests/src/match/RolesFixture.h"

namespace Gameplay::Test {
namespace {

using GameWorld::Interactable::Doors;
using GameWorld::Interactable::ImpostorSabotageWinInteractableAbility;
using GameWorld::Interactable::LaunchSabotageInteractableAbility;
using GameWorld::Interactable::LockDoorsOnInteract;
using GameWorld::Interactable::PuzzlesSabotageInteractableAbility;
using GameWorld::Interactable::SabotageKind;
using GameWorld::Interactable::SabotagePuzzleTag;
using GameWorld::Interactable::StationKind;
using GameWorld::Interactable::StationMapData;
using Vellumtide::LifetimeManagement::Lifetime;

// Who makes each repair of a run: this client (through the repair minigame's outcome) or another
// device (its relayed event).
enum class By { Here, There };

// One row of the table in the launch-and-repair test. `station` is looked up by station id, and
// `repairs[r]` is applied to the station's `puzzles[r]`, so a row must not list more repairs than
// the station has puzzles. A row with no repairs needs `matchEnds` true, because the checks after
// a normal end read `repairs.back()`.
struct SabotageCase {
  const char* name;
  const char* station;
  std::vector<By> repairs;  // empty: nobody repairs
  bool matchEnds;           // the critical countdown runs out
};

// Puts this client in a started match as a crewmate beside five raw clients: the host `raw[0]`,
// the impostor `raw[1]` and three more. Tests drive stations either directly or by sending station
// events from a raw client, then read what the raw clients received from the recorders.
class SabotageTest : public RolesFixture {
 protected:
  void SetUp() override {
    RolesFixture::SetUp();
    // The counter is incremented first, so the tests of one process use SABO11, SABO12 and so on,
    // and no test joins a room an earlier one used.
    HostedRoom("SABO" + std::to_string(++room_), 4);
    impostor = raw[1]->LocalActor();
    StartWithImpostors({impostor});
    ASSERT_NE(Sync(), nullptr);
    // The station and puzzle lists may still be empty when the roles arrive. The helpers below
    // turn ids into positions in these lists, so no test may begin before both have entries.
    ASSERT_TRUE(StepUntil([this] { return !Sync()->Sabotages().empty() && !Sync()->Puzzles().empty(); }, 60));
    // One recorder per raw client and event, pushed in the order of `raw`, so `launchedCalls[i]`
    // holds what `raw[i]` received. They are attached after the start of the match and hold
    // nothing from before it.
    for (Service::Client* c : raw) {
      launchedCalls.push_back(Record(*c, "SetSabotageLaunched"));
      discardedCalls.push_back(Record(*c, "SetSabotageDiscarded"));
      repairedCalls.push_back(Record(*c, "SetSabotagePuzzleCompleted"));
      stateCalls.push_back(Record(*c, "SetSabotageState"));
    }
  }

  // Null while there is no match cycle. SetUp asserts on the result once, and the tests then use
  // it without checking.
  static SabotageSynchronizer* Sync() {
    GameCycle* cycle = GameCycle::Instance();
    return cycle != nullptr ? cycle->GetAbility<SabotageSynchronizer>() : nullptr;
  }
  static TasksListAbility* List() { return GameCycle::Instance()->GetAbility<TasksListAbility>(); }
  // The position in this list is the number that the launch and discard events carry. Empty
  // entries are skipped but still counted, so positions stay aligned with the list. An unknown id
  // gives -1, which must not be cast to an index.
  static int IndexOf(const std::string& station) {
    const auto& list = Sync()->Sabotages();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] && list[i]->StationId() == station) return static_cast<int>(i);
    return -1;
  }
  static LaunchSabotageInteractableAbility* Station(const std::string& id) {
    const int i = IndexOf(id);
    return i >= 0 ? Sync()->Sabotages()[static_cast<std::size_t>(i)].get() : nullptr;
  }
  // Finds the number a repair event carries: the tag's position in the synchronizer's list of
  // puzzles, not its position in its own station's `puzzles`. Tags are compared by address.
  static int TagIndex(const SabotagePuzzleTag* tag) {
    const auto& list = Sync()->Puzzles();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == tag) return static_cast<int>(i);
    return -1;
  }
  // The light that decides how far the local player sees. Null if there is no brain yet or it has
  // no body, so tests assert on it before reading a radius.
  static GameWorld::Vision::LightAbility* LocalLight() {
    auto* brain = Lifetime::GetCached<Gameplay::Player::Brain>();
    return brain != nullptr && brain->Body() != nullptr ? brain->Body()->GetAbility<GameWorld::Vision::LightAbility>()
                                                        : nullptr;
  }
  static int SabotageLines() {
    int n = 0;
    for (Task* task : List()->GetTasks()) n += task->isSabotage ? 1 : 0;
    return n;
  }
  // Short times, so the cases run in a few hundred frames.
  static void Shorten(LaunchSabotageInteractableAbility& station, float relaunch, float timer) {
    // `relaunch` applies to whichever station is passed; `timer` goes to the win countdown or to
    // the door lock, depending on which ability the station has, and is ignored if it has neither.
    // These are default durations, so the tests set them before launching.
    station.cooldown->defaultCooldown = relaunch;
    if (auto* win = station.GetAbility<ImpostorSabotageWinInteractableAbility>())
      win->cooldown->defaultCooldown = timer;
    if (auto* lock = station.GetAbility<LockDoorsOnInteract>()) lock->cooldown->defaultCooldown = timer;
  }
  // Plays another device's station event. `index` means a position in the station list for
  // launches and discards, and in the puzzle list for repairs. The target is Others, so the
  // sender's own recorder does not get the call.
  void SendFrom(Service::Client& c, const char* method, int index) {
    c.Rpc(kMatchView, method, Service::RpcTarget::Others, {Service::Value(index)});
  }
  // Filtering by sender matters because a raw client also records events sent by other raw
  // clients. A negative `index` counts calls for any station; 0 is a real position and so cannot
  // serve as the wildcard. With an index given, calls without arguments are not counted.
  static int CallsFrom(const std::shared_ptr<std::vector<ReceivedCall>>& calls, int sender, int index = -1) {
    int n = 0;
    for (const ReceivedCall& call : *calls)
      if (call.sender == sender && (index < 0 || (!call.args.empty() && call.args[0].AsInt() == index))) ++n;
    return n;
  }
  int Me() const { return Networking::Network::LocalActor(); }

  int impostor = 0;
  std::vector<std::shared_ptr<std::vector<ReceivedCall>>> launchedCalls, discardedCalls, repairedCalls, stateCalls;
  // Static because the test framework builds a new fixture object for each test; a plain member
  // would restart at 10 and repeat the room name.
  static inline int room_ = 10;
};

// All cases share one match, so their order matters: the case that lets the countdown run out ends
// the match and has to stay last. The others must leave their station stopped and its repair lines
// gone for the next case.
TEST_F(SabotageTest, EveryKindLaunchesRepairsAndEndsAlikeHereAndInWhatIsRelayed) {
  const std::vector<SabotageCase> cases{
      {"lights", "electrical-lights", {By::Here}, false},
      {"communications", "comms-sabotage", {By::There}, false},
      {"critical repaired in time", "reactor-meltdown", {By::There, By::Here}, false},
      {"critical run out", "reactor-meltdown", {}, true},
  };
  Service::Client& impostorClient = *raw[1];
  Service::Client& otherCrewmate = *raw[2];
  // The repairable kinds share one relaunch cooldown: all of them short.
  for (const auto& s : Sync()->Sabotages()) Shorten(*s, 0.5f, 3.0f);
  for (const SabotageCase& c : cases) {
    SCOPED_TRACE(c.name);
    LaunchSabotageInteractableAbility* station = Station(c.station);
    ASSERT_NE(station, nullptr);
    // Whatever ran before (the last case's relaunch cooldown) has ended.
    ASSERT_TRUE(StepUntil([&] { return !station->cooldown->IsInProgress(); }, 200));
    auto* repairs = station->GetAbility<PuzzlesSabotageInteractableAbility>();
    ASSERT_NE(repairs, nullptr);
    const int index = IndexOf(c.station);
    // The reactor appears in two cases, so its run count is not zero the second time. Only the
    // increase by one is checked.
    const unsigned runsBefore = station->Runs();

    SendFrom(impostorClient, "SetSabotageLaunched", index);
    ASSERT_TRUE(StepUntil([&] { return station->IsRunning(); }, 200));
    EXPECT_EQ(station->Runs(), runsBefore + 1);
    EXPECT_EQ(SabotageLines(), static_cast<int>(repairs->puzzles.size())) << "one red line per repair station";
    for (const auto& tag : repairs->puzzles) {
      EXPECT_TRUE(tag->IsLaunched());
      EXPECT_TRUE(tag->GetComponent<GameWorld::Interactable::InteractableObject>()->canInteract);
    }
    EXPECT_TRUE(GameWorld::Interactable::AnyRepairableSabotageRunning());
    const std::string kind = c.station;
    if (kind == "electrical-lights") {
      ASSERT_NE(LocalLight(), nullptr);
      EXPECT_FLOAT_EQ(LocalLight()->Radius(), CrewmatesLightController::DarkRadius());
      // Without this check the blackout comparison above could pass even if dark and normal sight
      // were the same.
      EXPECT_LT(CrewmatesLightController::DarkRadius(), CrewmatesLightController::CurrentRadius());
    }
    if (kind == "comms-sabotage") {
      const auto lists = Lifetime::GetList<UI::TodoListUIAbility>().ToList();
      ASSERT_FALSE(lists.empty());
      EXPECT_TRUE(lists.front()->RegularLinesHidden());
    }
    if (kind == "reactor-meltdown") {
      auto* win = station->GetAbility<ImpostorSabotageWinInteractableAbility>();
      // Frames last 0.02 s (750 make 15 s), so five take 0.1 s and the 3 s countdown should still
      // show about 2.9. The limit of 2.5 leaves room for a few frames more.
      Step(5);
      EXPECT_GT(win->SecondsLeft(), 2.5f);
      for (Task* task : List()->GetTasks()) {
        if (task->isSabotage) {
          EXPECT_GT(task->countdown, 2.5f) << "the repair lines show the countdown";
        }
      }
    }

    for (std::size_t r = 0; r < c.repairs.size(); ++r) {
      SabotagePuzzleTag* tag = repairs->puzzles[r].get();
      if (c.repairs[r] == By::Here) {
        // Reports the minigame's outcome directly, without opening it. This is the path that must
        // relay the repair to the others.
        tag->TargetPuzzle()->Complete(true);
      } else {
        SendFrom(otherCrewmate, "SetSabotagePuzzleCompleted", TagIndex(tag));
      }
      ASSERT_TRUE(StepUntil([&] { return !tag->IsLaunched(); }, 200));
      // Only checked between repairs. In the reactor case, r = 0 gives 1 < 2 and the station must
      // still run; r = 1 gives 2 < 2, so the end is left to the wait after the loop.
      if (r + 1 < c.repairs.size()) {
        EXPECT_TRUE(station->IsRunning()) << "one repair of two leaves it running";
      }
    }
    if (c.matchEnds) {
      // The countdown was shortened to 3 s, about 150 frames, so 400 frames leave ample margin.
      ASSERT_TRUE(StepUntil([&] { return !ends.empty(); }, 400)) << "the countdown did not end the match";
      EXPECT_EQ(ends, std::vector<GameWinType>{GameWinType::Impostors});
      EXPECT_TRUE(log->Contains("Match ended: Impostors"));
      // The checks below are for a station that was repaired, and `repairs` is empty here, so
      // `repairs.back()` must not be reached.
      continue;
    }
    ASSERT_TRUE(StepUntil([&] { return !station->IsRunning(); }, 200));
    Step(20);
    EXPECT_EQ(SabotageLines(), 0) << "the repair lines go with the end";
    EXPECT_FALSE(GameWorld::Interactable::AnyRepairableSabotageRunning());
    if (kind == "electrical-lights") {
      EXPECT_FLOAT_EQ(LocalLight()->Radius(), CrewmatesLightController::CurrentRadius());
    }
    if (kind == "comms-sabotage") {
      EXPECT_FALSE(Lifetime::GetList<UI::TodoListUIAbility>().ToList().front()->RegularLinesHidden());
    }
    if (kind == "reactor-meltdown") {
      // Halted with time left: waiting past it ends nothing.
      Step(200);
      // The 200 frames are 4 s, longer than the whole 3 s countdown. A countdown that had kept
      // running would have put an entry in `ends` by now.
      EXPECT_TRUE(ends.empty());
    }
    // Relayed: the launch came from elsewhere and is not echoed; a repair made here is told to
    // the others, and so is the end when the last repair was made here.
    EXPECT_EQ(CallsFrom(launchedCalls[0], Me()), 0);
    // Expected relays by case: lights 1 repair and 1 discard; communications 0 and 0; reactor 1
    // repair, since the first of its two is made elsewhere, and 1 discard because the last is made
    // here.
    int hereRepairs = 0;
    for (By by : c.repairs) hereRepairs += by == By::Here ? 1 : 0;
    EXPECT_EQ(CallsFrom(repairedCalls[0], Me()), hereRepairs > 0 ? hereRepairs : 0) << "repairs relayed";
    const bool lastHere = c.repairs.back() == By::Here;
    EXPECT_EQ(CallsFrom(discardedCalls[0], Me(), index), lastHere ? 1 : 0);
    // The recorders accumulate over the cases, so these two are emptied for the next count. The
    // launch recorder needs no reset, as its expected count from this client stays 0.
    repairedCalls[0]->clear();
    discardedCalls[0]->clear();
  }
}

// The steps build on each other: normal sight, blackout, a setting change during the blackout,
// then death with the blackout still running. That order lets the last check cover both a setting
// change and a blackout end that arrive after death.
TEST_F(SabotageTest, TheRoomsVisionSettingWinsOverARunningBlackoutAndGhostsKeepTheirSight) {
  auto* vision = Lifetime::GetCached<Networking::CrewmateVisionParameter>();
  ASSERT_NE(vision, nullptr);
  ASSERT_NE(LocalLight(), nullptr);
  EXPECT_FLOAT_EQ(LocalLight()->Radius(), CrewmatesLightController::RadiusOf(vision->Value()))
      << "a crewmate's light takes the room's setting with its role";
  SendFrom(*raw[1], "SetSabotageLaunched", IndexOf("electrical-lights"));
  ASSERT_TRUE(StepUntil([&] { return Station("electrical-lights")->IsRunning(); }, 200));
  EXPECT_FLOAT_EQ(LocalLight()->Radius(), 0.625f) << "half the smallest setting (0.25) of 5 m";
  vision->SetValue(2.0f);
  // A setting of 2.0 times 5 m gives 10 m. No frame is stepped between the change and this check,
  // so the light has to follow the setting within the call itself.
  EXPECT_FLOAT_EQ(LocalLight()->Radius(), 10.0f) << "the new setting shows at once, blackout or not";
  // A dead crewmate's open sight is left alone by the setting and by the blackout's end.
  auto* death =
      Lifetime::GetCached<Gameplay::Player::Brain>()->Body()->GetAbility<GameWorld::Characters::DeathAbility>();
  ASSERT_NE(death, nullptr);
  death->Kill();
  Step(2);
  // Taken after death has been applied and before the next two changes, so it is the reference
  // both of them must leave untouched.
  const float ghostSight = LocalLight()->Radius();
  vision->SetValue(1.0f);
  SendFrom(*raw[1], "SetSabotageDiscarded", IndexOf("electrical-lights"));
  ASSERT_TRUE(StepUntil([&] { return !Station("electrical-lights")->IsRunning(); }, 200));
  EXPECT_FLOAT_EQ(LocalLight()->Radius(), ghostSight);
}

TEST_F(SabotageTest, DoorsCloseForTheirLockTimeAndALaunchHereIsRelayedByPosition) {
  LaunchSabotageInteractableAbility* station = Station("doors-mess-hall");
  ASSERT_NE(station, nullptr);
  // The relaunch cooldown (2 s) must be longer than the lock (1 s), or there would be no stretch
  // in which the doors are open and a launch is still refused.
  Shorten(*station, 2.0f, 1.0f);
  auto* lock = station->GetAbility<LockDoorsOnInteract>();
  ASSERT_NE(lock, nullptr);
  ASSERT_EQ(lock->doors.size(), 4u) << "the mess hall has four doors";
  EXPECT_TRUE(station->Launch());
  EXPECT_FALSE(station->Launch()) << "a launch while the doors are held is refused";
  for (const auto& door : lock->doors) EXPECT_TRUE(door->IsClosed());
  // Half a second: time for the doors to travel to the closed position while the 1 s lock still
  // holds them.
  Step(25);
  Doors* first = lock->doors.front().get();
  EXPECT_NEAR(first->doorTransform->position().y, first->closedPosition->position().y, 1e-3f);
  ASSERT_TRUE(StepUntil([&] { return CallsFrom(launchedCalls.back(), Me()) == 1; }, 100));
  // The relayed argument is a list position, not a station id, so clients have to hold the
  // stations in the same order to mean the same doors.
  EXPECT_EQ(launchedCalls.back()->front().args[0].AsInt(), IndexOf("doors-mess-hall"));
  // Opened after the lock time; the relaunch cooldown (longer) still refuses a launch.
  ASSERT_TRUE(StepUntil([&] { return !first->IsClosed(); }, 100));
  // The doors open about 1 s after the launch and these frames add 0.4 s for the movement, which
  // puts the next checks at about 1.4 s, inside the 2 s cooldown.
  Step(20);
  EXPECT_NEAR(first->doorTransform->position().y, first->openedPosition->position().y, 1e-3f);
  EXPECT_TRUE(station->cooldown->IsInProgress());
  EXPECT_FALSE(station->Launch());
  ASSERT_TRUE(StepUntil([&] { return !station->cooldown->IsInProgress(); }, 100));
  // The same doors locked again close again; held by a second station they do not.
  const int closings = first->Closings();
  EXPECT_TRUE(station->Launch());
  EXPECT_EQ(first->Closings(), closings + 1);
  first->AddLocker(station);
  EXPECT_EQ(first->Closings(), closings + 1) << "a door already shut does not close again";
}

TEST_F(SabotageTest, ARepairedSabotageCanBeLaunchedAgainAndNeedsEveryRepairAgain) {
  LaunchSabotageInteractableAbility* station = Station("reactor-meltdown");
  ASSERT_NE(station, nullptr);
  // With 30 s on the countdown neither run can lose the match by time, so the test depends on the
  // repairs alone.
  Shorten(*station, 0.5f, 30.0f);
  auto* repairs = station->GetAbility<PuzzlesSabotageInteractableAbility>();
  auto* win = station->GetAbility<ImpostorSabotageWinInteractableAbility>();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    // The launch itself is the condition: it is tried each frame, refused while the relaunch
    // cooldown runs, and the wait stops at the first success, so each pass launches once. The
    // second pass waits about 0.5 s.
    ASSERT_TRUE(StepUntil([&] { return station->Launch(); }, 100)) << "the repaired station must launch again";
    EXPECT_EQ(station->Runs(), static_cast<unsigned>(run));
    // Repairs of the first run must not carry over. If they did, the single repair below could
    // already end the second run.
    EXPECT_TRUE(repairs->completePuzzles.empty());
    repairs->puzzles[0]->TargetPuzzle()->Complete(true);
    Step(2);
    EXPECT_TRUE(station->IsRunning());
    EXPECT_GT(win->SecondsLeft(), 0.0f);
    repairs->puzzles[1]->TargetPuzzle()->Complete(true);
    Step(2);
    EXPECT_FALSE(station->IsRunning());
    // The countdown is halted, not done; the relaunch cooldown is a different one.
    EXPECT_TRUE(win->cooldown->IsInProgress());
  }
  EXPECT_TRUE(ends.empty());
}

TEST_F(SabotageTest, AClientThatLostTheStationEventsEndsWithTheSameStateFromTheStateMessage) {
  // This client drops every relayed station event, as if their packets were lost.
  Networking::NetworkView* view = GameCycle::Instance()->View();
  // With these handlers removed, the state message is the only one of the four recorded station
  // messages this client still handles.
  for (const char* name : {"SetSabotageLaunched", "SetSabotageDiscarded", "SetSabotagePuzzleCompleted"})
    view->Unregister(name);
  LaunchSabotageInteractableAbility* lights = Station("electrical-lights");
  LaunchSabotageInteractableAbility* critical = Station("reactor-meltdown");
  // The state is a list by station position, so it needs an entry for each station, including
  // those the test leaves at their defaults.
  const auto sabotageCount = Sync()->Sabotages().size();
  // What the impostor's device holds after launching both (1 run each, 20 s of countdown left).
  std::vector<SabotageStationState> there(sabotageCount);
  there[static_cast<std::size_t>(IndexOf("electrical-lights"))] = {1, true, 0, 0, 25000};
  there[static_cast<std::size_t>(IndexOf("reactor-meltdown"))] = {1, true, 0, 20000, 25000};
  Service::Client& other = *raw[1];
  // Captures by reference, so each call encodes `there` as it is at that moment; the test edits
  // entries and sends again.
  const auto sendState = [&] {
    other.Rpc(kMatchView, "SetSabotageState", Service::RpcTarget::Others,
              {Service::Value::IntArray(EncodeSabotageState(there))});
  };
  SendFrom(other, "SetSabotageLaunched", IndexOf("electrical-lights"));
  SendFrom(other, "SetSabotageLaunched", IndexOf("reactor-meltdown"));
  Step(20);
  ASSERT_FALSE(lights->IsRunning()) << "the events must have been dropped";
  sendState();
  ASSERT_TRUE(StepUntil([&] { return lights->IsRunning() && critical->IsRunning(); }, 200));
  EXPECT_FLOAT_EQ(LocalLight()->Radius(), CrewmatesLightController::DarkRadius());
  auto* win = critical->GetAbility<ImpostorSabotageWinInteractableAbility>();
  // The timer is sent in milliseconds, so 20000 is 20 s. The half second of tolerance covers the
  // frames that pass while the message travels.
  EXPECT_NEAR(win->SecondsLeft(), 20.0f, 0.5f) << "the countdown continues where the other device is";
  // This client must take over the run number from the message. Later states are judged by it: the
  // same run can update the station, while an older one is ignored.
  const SabotageStationState mine = Sync()->CurrentState()[static_cast<std::size_t>(IndexOf("reactor-meltdown"))];
  EXPECT_EQ(mine.runs, 1u);
  EXPECT_TRUE(mine.running);
  // One reactor repair made elsewhere, then the lights' end: both reach this client by state.
  there[static_cast<std::size_t>(IndexOf("reactor-meltdown"))].repaired = 1u;
  // The run number stays 1, so this reads as the end of the run this client already has, even
  // though no repair of the lights is marked.
  there[static_cast<std::size_t>(IndexOf("electrical-lights"))].running = false;
  sendState();
  auto* repairs = critical->GetAbility<PuzzlesSabotageInteractableAbility>();
  // Both changes travel in one message, so once the lights have stopped the reactor's repair can
  // be checked without another wait.
  ASSERT_TRUE(StepUntil([&] { return !lights->IsRunning(); }, 200));
  EXPECT_FLOAT_EQ(LocalLight()->Radius(), CrewmatesLightController::CurrentRadius());
  EXPECT_TRUE(repairs->IsRepaired(repairs->puzzles[0].get()));
  EXPECT_FALSE(repairs->puzzles[0]->IsLaunched());
  EXPECT_TRUE(critical->IsRunning());
  // The last repair here ends it; a stale state (older run) changes nothing afterwards.
  repairs->puzzles[1]->TargetPuzzle()->Complete(true);
  Step(2);
  EXPECT_FALSE(critical->IsRunning());
  // Run 0 is older than the run 1 just finished here, so its running flag and its 20 s must not
  // start the reactor again.
  there[static_cast<std::size_t>(IndexOf("reactor-meltdown"))] = {0, true, 0, 20000, 0};
  sendState();
  Step(20);
  EXPECT_FALSE(critical->IsRunning());
  // A malformed state is refused whole.
  other.Rpc(kMatchView, "SetSabotageState", Service::RpcTarget::Others, {Service::Value::IntArray({3, 1, 1})});
  Step(20);
  EXPECT_TRUE(log->Contains("Dropped a malformed sabotage state"));
  EXPECT_TRUE(ends.empty());
}

// Leaves one station finished and another running before a new client joins, so the cached state
// has to describe both and not just the latest change.
TEST_F(SabotageTest, AnArrivalReadsTheLatestSabotageStateFromTheRoomCache) {
  LaunchSabotageInteractableAbility* lights = Station("electrical-lights");
  ASSERT_TRUE(lights->Launch());
  Step(10);
  lights->GetAbility<PuzzlesSabotageInteractableAbility>()->puzzles[0]->TargetPuzzle()->Complete(true);
  Step(10);
  ASSERT_FALSE(lights->IsRunning());
  LaunchSabotageInteractableAbility* doors = Station("doors-medbay");
  ASSERT_TRUE(doors->Launch());
  Step(10);
  Service::Client& late = AddClient("Late");
  // The recorder has to be in place before the join, because the room replays its cached calls to
  // a client as it enters.
  auto calls = Record(late, "SetSabotageState");
  ASSERT_TRUE(late.JoinRoom(Networking::Network::RoomName()));
  ASSERT_TRUE(StepUntil([&] { return late.InRoom(); }, 300));
  Step(40);
  ASSERT_EQ(calls->size(), 1u) << "every state replaces the last in the room cache";
  const std::vector<int> payload = calls->front().args[0].AsIntArray();
  std::vector<SabotageStationState> states;
  ASSERT_TRUE(DecodeSabotageState(payload, states));
  ASSERT_EQ(states.size(), Sync()->Sabotages().size());
  const auto& lightsState = states[static_cast<std::size_t>(IndexOf("electrical-lights"))];
  // A finished run stays in the state with its number and its repair, which tells the arrival that
  // run 1 is over and not that the lights were never launched.
  EXPECT_EQ(lightsState.runs, 1u);
  EXPECT_FALSE(lightsState.running);
  EXPECT_EQ(lightsState.repaired, 1u);
  const auto& doorState = states[static_cast<std::size_t>(IndexOf("doors-medbay"))];
  EXPECT_TRUE(doorState.running);
  EXPECT_GT(doorState.timerMs, 0);
}

}  // namespace
}  // namespace Gameplay::Test
