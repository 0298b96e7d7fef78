#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkingController.h"
#include "src/networking/NetworkingRoom.h"
#include "tests/src/networking/NetworkFixture.h"

namespace Gameplay::Networking::Test {
namespace {

// The ten-second default wait, in frames of 0.02 s, with a little slack.
constexpr int kWaitFrames = 520;

class ControllerTest : public NetworkFixture {
 protected:
  void SetUp() override {
    NetworkFixture::SetUp();
    log = std::make_unique<Engine::LogCapture>();
  }
  void TearDown() override {
    log.reset();
    NetworkFixture::TearDown();
  }
  NetworkingController* StartController() {
    controller = Engine::GameObject::Create("Networking")->AddComponent<NetworkingController>();
    return controller;
  }
  void ReachLobby() {
    if (controller == nullptr) StartController();
    ASSERT_TRUE(StepUntil([] { return Network::InLobby(); }, 300)) << "the controller never reached the lobby";
  }
  bool WaitIdle(int maxFrames = kWaitFrames, int* taken = nullptr) {
    return StepUntil([this] { return !controller->RoomConnectionInProgress(); }, maxFrames, taken);
  }
  // A room made by another player, listed with the properties the game uses.
  Service::Client& HostRoom(const std::string& nickname, const std::string& name, int lg, int ic, int mp) {
    Service::Client& host = AddClient(nickname);
    Service::RoomOptions options;
    options.maxPlayers = mp;
    options.props["lg"] = Service::Value(lg);
    options.props["ic"] = Service::Value(ic);
    options.props["mp"] = Service::Value(mp);
    options.lobbyProps = {"lg", "ic", "mp"};
    options.publishUserId = true;
    EXPECT_TRUE(host.CreateRoom(name, options));
    EXPECT_TRUE(StepUntil([&] { return host.InRoom(); }, 300)) << nickname << " could not create " << name;
    return host;
  }
  int Messages(const std::string& text) const { return log->Count(Engine::LogType::Message, text); }
  int Errors(const std::string& text) const { return log->Count(Engine::LogType::Error, text); }

  NetworkingController* controller = nullptr;
  std::unique_ptr<Engine::LogCapture> log;
};

TEST(RoomCodes, SixSymbolsFromTheAlphabet) {
  const std::string alphabet = NetworkingController::roomSymbols;
  ASSERT_EQ(alphabet.size(), 31u);
  std::set<char> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string code = NetworkingController::GenerateRoomName();
    ASSERT_EQ(code.size(), 6u);
    for (char c : code) {
      EXPECT_NE(alphabet.find(c), std::string::npos) << code;
      seen.insert(c);
    }
    EXPECT_EQ(code.find_first_of("01IKO"), std::string::npos) << code;
  }
  EXPECT_EQ(seen.size(), 31u);  // every symbol can be drawn, the last one included
}

TEST_F(ControllerTest, GuardsRefuseAndLeaveNothingRunning) {
  StartController();
  // Just after start-up the client is not in the lobby yet.
  controller->CreateRoom({1, 10, 10});
  controller->JoinOrCreateRoom({1, 10, 10});
  EXPECT_EQ(Errors("not in the service's lobby"), 2);
  EXPECT_FALSE(controller->RoomConnectionInProgress());
  ReachLobby();
  controller->JoinRoom("");
  EXPECT_EQ(Errors("Cannot connect to a room with empty name"), 1);
  EXPECT_FALSE(controller->RoomConnectionInProgress());
  controller->JoinRoom("QQQQQQ");
  EXPECT_TRUE(controller->RoomConnectionInProgress());
  // The service refuses the code at once and the client is back in the lobby, while the routine
  // still waits out its ten seconds.
  ASSERT_TRUE(StepUntil([this] { return Messages("Join room failed") == 1; }, 100));
  ASSERT_TRUE(Network::InLobby());
  controller->CreateRoom({1, 10, 10});
  controller->JoinRoom("WWWWWW");
  EXPECT_EQ(Errors("Room connection is in progress"), 2);
  EXPECT_EQ(Messages("Creating room"), 0);
  EXPECT_EQ(Messages("Joining room WWWWWW"), 0);
  controller->DisconnectFromRoom();  // stops the join
  EXPECT_FALSE(controller->RoomConnectionInProgress());
  controller->DisconnectFromRoom();
  EXPECT_EQ(Errors("Not in room, cannot disconnect"), 1);
}

TEST_F(ControllerTest, AStoppedJoinOrCreateLeavesNoFailureSubscription) {
  ReachLobby();
  controller->JoinOrCreateRoom({1, 10, 10});
  ASSERT_TRUE(controller->RoomConnectionInProgress());
  EXPECT_EQ(controller->joinRandomRoomFailed.count(), 1u) << "the wait listens for a failed random join";
  controller->DisconnectFromRoom();  // stops the routine during its wait
  EXPECT_EQ(controller->joinRandomRoomFailed.count(), 0u);
}

TEST_F(ControllerTest, AnUnknownCodeTimesOutThenARetryIsAccepted) {
  ReachLobby();
  controller->JoinRoom("QQQQQQ");
  int frames = 0;
  ASSERT_TRUE(WaitIdle(kWaitFrames + 20, &frames));
  EXPECT_GE(frames, 490);  // the whole wait: the refusal does not end it
  EXPECT_EQ(Messages("Joining room QQQQQQ"), 1);
  EXPECT_EQ(Messages("Join room failed: 8 ("), 1);
  EXPECT_EQ(Errors("Cannot join room"), 1);
  EXPECT_EQ(controller->room(), nullptr);

  Service::Client& host = HostRoom("Host", "WWWWWW", 10, 1, 10);
  controller->JoinRoom("WWWWWW");
  ASSERT_TRUE(StepUntil([] { return Network::InRoom(); }, 300));
  Step(2);
  EXPECT_EQ(Messages("Joined room WWWWWW"), 1);
  ASSERT_NE(controller->room(), nullptr);
  EXPECT_EQ(controller->room()->gameObject()->name(), "Room WWWWWW");
  EXPECT_TRUE(controller->RoomConnectionInProgress());  // stays set while in the room
  EXPECT_EQ(host.Players().size(), 2u);
}

TEST_F(ControllerTest, AJoinAnsweredAfterItsRoutineEndedCanStillBeLeft) {
  HostRoom("Host", "LATEJN", 10, 1, 10);
  ReachLobby();
  // The routine ends before the server answers (here it is stopped at once; a wait that runs out
  // first ends the same way), so the room model is built with no routine behind it.
  controller->JoinRoom("LATEJN");
  controller->DisconnectFromRoom();
  EXPECT_FALSE(controller->RoomConnectionInProgress());
  ASSERT_TRUE(StepUntil([this] { return controller->room() != nullptr; }, 300));
  ASSERT_TRUE(Network::InRoom());
  controller->DisconnectFromRoom();
  EXPECT_EQ(Errors("Not in room, cannot disconnect"), 0);
  EXPECT_EQ(controller->room(), nullptr);
  ASSERT_TRUE(StepUntil([] { return !Network::InRoom(); }, 300)) << "the client is stuck in the room";
  ASSERT_TRUE(StepUntil([] { return Network::InLobby(); }, 300));
  // Nothing is left to leave now.
  controller->DisconnectFromRoom();
  EXPECT_EQ(Errors("Not in room, cannot disconnect"), 1);
}

TEST_F(ControllerTest, CreateUsesTheCodeAndTheHostsChoicesAndDisconnectTearsDown) {
  ReachLobby();
  const std::string code = controller->randomRoomName();
  controller->CreateRoom({2, 14, 8});
  ASSERT_TRUE(StepUntil([] { return Network::InRoom(); }, 300));
  Step(2);
  EXPECT_EQ(Network::RoomName(), code);
  EXPECT_EQ(Messages("Creating room " + code), 1);
  EXPECT_EQ(Network::ServiceClient().RoomMaxPlayers(), 8);
  EXPECT_EQ(Network::RoomProperties().at("lg").AsInt(), 14);
  EXPECT_EQ(Network::RoomProperties().at("ic").AsInt(), 2);
  EXPECT_EQ(Network::RoomProperties().at("mp").AsInt(), 8);
  NetworkingRoom* room = controller->room();
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->ImpostersCount()->Value(), 2);  // read from "ic" when the model initialised
  EXPECT_TRUE(Network::IsMasterClient());
  // Built from the room template: a unit holding the parameters as its abilities.
  ASSERT_EQ(room->RoomParameters().size(), static_cast<std::size_t>(kRoomParameterCount));
  EXPECT_EQ(room->GetAbility<ImpostersCountParameter>(), room->ImpostersCount());
  EXPECT_EQ(room->GetAbility<KillCooldownParameter>()->Unit(), room);
  EXPECT_EQ(Vellumtide::LifetimeManagement::Lifetime::GetCached<PlayerSpeedParameter>(),
            room->GetAbility<PlayerSpeedParameter>());

  // The master mirrors the impostor count into "ic"; another player in the lobby sees it listed.
  room->ImpostersCount()->SetValue(3);
  Service::Client& watcher = AddClient("Watcher");
  EXPECT_TRUE(StepUntil(
      [&] {
        for (const auto& r : watcher.RoomList())
          if (r.name == code && r.props.count("ic") && r.props.at("ic").AsInt() == 3) return true;
        return false;
      },
      1500));  // the lobby's list is pushed about once a second

  controller->DisconnectFromRoom();
  EXPECT_EQ(controller->room(), nullptr);
  EXPECT_FALSE(controller->RoomConnectionInProgress());
  ASSERT_TRUE(StepUntil([] { return Network::InLobby(); }, 300)) << "the main loop did not return to the lobby";
  // The parameters went with the room.
  EXPECT_EQ(Vellumtide::LifetimeManagement::Lifetime::GetList<RoomParameterBase>().Count(), 0);
  EXPECT_TRUE(Engine::FindObjectsOfType<NetworkingRoom>(true).empty());
}

TEST_F(ControllerTest, ThreeCollisionsEndWithCannotCreateRoomAndAFreshNextCode) {
  ReachLobby();
  // The codes the controller will try: its current one and the next two it will draw.
  const auto state = Engine::Random::GetState();
  const std::string tried[3] = {controller->randomRoomName(), NetworkingController::GenerateRoomName(),
                                NetworkingController::GenerateRoomName()};
  const std::string next = NetworkingController::GenerateRoomName();
  Engine::Random::SetState(state);
  HostRoom("A", tried[0], 10, 1, 10);
  HostRoom("B", tried[1], 10, 1, 10);
  HostRoom("C", tried[2], 10, 1, 10);

  controller->CreateRoom({1, 10, 10});
  ASSERT_TRUE(WaitIdle(3 * kWaitFrames + 20));
  for (const std::string& code : tried) EXPECT_EQ(Messages("Creating room " + code), 1) << code;
  EXPECT_EQ(Messages("Creating room"), 3);
  EXPECT_EQ(Errors("Cannot create room"), 1);
  EXPECT_FALSE(Network::InRoom());
  EXPECT_EQ(controller->randomRoomName(), next);
  for (const std::string& code : tried) EXPECT_NE(controller->randomRoomName(), code);

  // The next creation starts with the untried code and succeeds.
  controller->CreateRoom({1, 10, 10});
  ASSERT_TRUE(StepUntil([] { return Network::InRoom(); }, 300));
  EXPECT_EQ(Network::RoomName(), next);
}

TEST_F(ControllerTest, JoinOrCreateCreatesAStandardRoomWhateverTheCallerAsked) {
  ReachLobby();
  controller->JoinOrCreateRoom({3, 10, 8});
  ASSERT_TRUE(StepUntil([] { return Network::InRoom(); }, 300));
  EXPECT_EQ(Messages("Join random room failed: 11 ("), 1);
  EXPECT_EQ(Messages("Cannot join room, creating new"), 1);
  EXPECT_EQ(Network::RoomProperties().at("ic").AsInt(), 1);
  EXPECT_EQ(Network::RoomProperties().at("mp").AsInt(), 10);
  EXPECT_EQ(Network::RoomProperties().at("lg").AsInt(), 10);
  EXPECT_EQ(Network::ServiceClient().RoomMaxPlayers(), 10);
}

TEST_F(ControllerTest, JoinOrCreateFindsAStandardRoomWhateverTheCallerAsked) {
  HostRoom("Other language", "LANGXX", 14, 1, 10);
  Service::Client& host = HostRoom("Host", "STDRMX", 10, 1, 10);
  ReachLobby();
  controller->JoinOrCreateRoom({3, 10, 8});
  ASSERT_TRUE(StepUntil([] { return Network::InRoom(); }, 300));
  EXPECT_EQ(Network::RoomName(), "STDRMX");
  EXPECT_EQ(Messages("Cannot join room, creating new"), 0);
  EXPECT_EQ(Messages("Creating room"), 0);
  EXPECT_TRUE(StepUntil([&] { return host.Players().size() == 2; }, 100));
}

TEST_F(ControllerTest, ANonMasterReadsIcButNeverWritesIt) {
  Service::Client& host = HostRoom("Host", "ICROOM", 10, 2, 10);
  ReachLobby();
  controller->JoinRoom("ICROOM");
  ASSERT_TRUE(StepUntil([this] { return controller->room() != nullptr; }, 300));
  Step(2);
  NetworkingRoom* room = controller->room();
  EXPECT_EQ(room->ImpostersCount()->Value(), 2);
  EXPECT_FALSE(Network::IsMasterClient());
  room->ImpostersCount()->SetValue(3);
  Step(30);
  EXPECT_EQ(host.RoomProperties().at("ic").AsInt(), 2);
  EXPECT_EQ(Network::RoomProperties().at("ic").AsInt(), 2);

  // A second entered room while the model exists is refused; the model stays.
  NetworkCallbacks::OnJoinedRoom();
  EXPECT_EQ(log->Count(Engine::LogType::Exception, "Cannot join few rooms"), 1);
  EXPECT_EQ(controller->room(), room);
}

TEST_F(ControllerTest, LosingTheRoomTearsTheModelDownAndTheLoopReconnects) {
  Service::Client& host = HostRoom("Host", "KICKME", 10, 1, 10);
  ReachLobby();
  controller->JoinRoom("KICKME");
  ASSERT_TRUE(StepUntil([this] { return controller->room() != nullptr; }, 300));
  ASSERT_TRUE(StepUntil([&] { return host.Players().size() == 2; }, 100));
  const int actor = Network::LocalActor();
  ASSERT_TRUE(host.CloseConnection(actor));
  ASSERT_TRUE(StepUntil([this] { return controller->room() == nullptr; }, 300));
  EXPECT_FALSE(controller->RoomConnectionInProgress());
  ASSERT_TRUE(StepUntil([] { return Network::InLobby(); }, 600)) << "the main loop did not reconnect";
}

TEST_F(ControllerTest, WaitForEndsOnTheConditionAnInterruptionOrTheTime) {
  StartController();
  auto framesOf = [&](Engine::Routine routine) {
    Engine::RoutineHandle handle = controller->StartCoroutine(std::move(routine));
    int frames = 0;
    while (Engine::RoutineScheduler::IsRunning(handle) && frames < 1000) {
      Step();
      ++frames;
    }
    return frames;
  };
  // No time given: the ten-second default, 500 frames of 0.02 s.
  EXPECT_NEAR(framesOf(controller->WaitFor([] { return false; })), 500, 2);
  EXPECT_NEAR(framesOf(controller->WaitFor([] { return false; }, {}, 0.5f)), 25, 2);
  int calls = 0;
  EXPECT_EQ(framesOf(controller->WaitFor([&] { return ++calls > 3; })), 3);
  // The condition is first asked when the routine starts, so its 100th call comes after 99 frames;
  // the interruption is seen in that same check.
  auto listener = std::make_shared<InterruptionListener>();
  int frame = 0;
  EXPECT_EQ(
      framesOf(controller->WaitFor([&] { return ++frame == 100 && (listener->OnInterrupted(), false); }, listener)),
      99);
  log->Clear();
  framesOf(controller->WaitFor([] { return false; }, {}, 0.05f, "probe"));
  EXPECT_EQ(Messages("probe: False"), 3);
}

TEST_F(ControllerTest, ASecondControllerDestroysItself) {
  StartController();
  Engine::GameObject::Create("Networking 2")->AddComponent<NetworkingController>();
  Step(2);
  EXPECT_EQ(Engine::FindObjectsOfType<NetworkingController>(true).size(), 1u);
  EXPECT_EQ(NetworkingController::Instance(), controller);
}

}  // namespace
}  // namespace Gameplay::Networking::Test
