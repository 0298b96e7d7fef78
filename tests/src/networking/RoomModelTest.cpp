/*
 * Checks the local model of a room without any server: its parameters, its list of characters, a
 * player's in-game status, and the hub that relays network events to subscribers. Room tests build
 * rooms from the default template and step frames so that creation and destruction take effect
 * before they look. Parameters are reached through the room and through the lifetime registry, and
 * both routes must give the same objects. Event counters show when a change is announced as well
 * as what it leaves behind. The hub's events and room list are static, so the tests reach them
 * without holding a hub.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkingPlayer.h"
#include "src/networking/NetworkingRoom.h"
#include "src/networking/RoomTypes.h"
#include "support/EngineTest.h"

namespace Gameplay::Networking {

// Stands in for the characters module's character type.
class FakeCharacter final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~FakeCharacter() override;
};
FakeCharacter::~FakeCharacter() = default;
VELLUMTIDE_LIFETIME_TYPE(FakeCharacter, Vellumtide::LifetimeManagement::LifetimeBehaviour);

namespace {

class RoomModelTest : public TestSupport::EngineTest {
 protected:
  // Steps one frame after instantiating, so that callers get a room that has had its start-up
  // frame.
  NetworkingRoom* MakeRoom() {
    NetworkingRoom* room = NetworkingRoom::DefaultTemplate().Instantiate();
    Step();
    return room;
  }
};

TEST_F(RoomModelTest, RoomListsItsParametersInTemplateOrder) {
  NetworkingRoom* room = MakeRoom();
  ASSERT_EQ(room->RoomParameters().size(), static_cast<std::size_t>(kRoomParameterCount));
  // The order matters beyond display: data bytes are applied to parameters by position, so a
  // change of order changes what existing bytes mean.
  EXPECT_EQ(room->RoomParameters()[0], room->ImpostersCount());
  EXPECT_EQ(room->RoomParameters()[1], room->Get<KillCooldownParameter>());
  EXPECT_EQ(room->GetDataBytes().size(), static_cast<std::size_t>(kRoomParameterCount));
}

TEST_F(RoomModelTest, ParametersAreFoundInTheLifetimeRegistryWhileTheRoomLives) {
  using Vellumtide::LifetimeManagement::Lifetime;
  struct Perceiver : Vellumtide::LifetimeManagement::ILifetimePerceiver<KillCooldownParameter> {
    int initialized = 0, disposed = 0;
    void OnInitialized(KillCooldownParameter*) override { ++initialized; }
    void OnDisposed(KillCooldownParameter*) override { ++disposed; }
  } perceiver;
  // Added before the room exists so that the parameter's creation is seen. The registry is given a
  // pointer to a local variable, so it has to be removed again before the test ends.
  Lifetime::AddPerceiver<KillCooldownParameter>(&perceiver);
  EXPECT_EQ(Lifetime::GetCached<KillCooldownParameter>(), nullptr);
  NetworkingRoom* room = MakeRoom();
  EXPECT_EQ(Lifetime::GetCached<KillCooldownParameter>(), room->Get<KillCooldownParameter>());
  EXPECT_EQ(Lifetime::GetCached<ConfirmEjectsParameter>(), room->Get<ConfirmEjectsParameter>());
  // The registry also answers for base types: asking for RoomParameterBase finds every parameter
  // of the room, while FloatRoomParameter finds just the five derived from it.
  EXPECT_EQ(Lifetime::GetList<RoomParameterBase>().Count(), kRoomParameterCount);
  EXPECT_EQ(Lifetime::GetList<FloatRoomParameter>().Count(), 5);
  EXPECT_EQ(perceiver.initialized, 1);
  // Destroying the room's game object takes its parameters along. After the next frame the cached
  // lookup is null again, the list is empty and the perceiver has had one disposal.
  Engine::Object::Destroy(room->gameObject());
  Step();
  EXPECT_EQ(Lifetime::GetCached<KillCooldownParameter>(), nullptr);
  EXPECT_EQ(Lifetime::GetList<RoomParameterBase>().Count(), 0);
  EXPECT_EQ(perceiver.disposed, 1);
  Lifetime::RemovePerceiver<KillCooldownParameter>(&perceiver);
}

TEST_F(RoomModelTest, CharactersAreListedInOrderWhileTheyLive) {
  // Tells the room which type counts as a character. It is called before the room is made, and the
  // room then picks up both characters that already exist and those created later.
  NetworkingRoom::PerceiveCharacters<FakeCharacter>();
  auto* early = Engine::GameObject::Create("Early")->AddComponent<FakeCharacter>();
  Step();
  NetworkingRoom* room = MakeRoom();
  int changed = 0;
  room->Changed.Add([&](NetworkingRoom* r) {
    EXPECT_EQ(r, room);
    ++changed;
  });
  ASSERT_EQ(room->Characters().size(), 1u);  // the one that was already there
  auto* late = Engine::GameObject::Create("Late")->AddComponent<FakeCharacter>();
  auto* last = Engine::GameObject::Create("Last")->AddComponent<FakeCharacter>();
  Step();
  EXPECT_EQ(room->Characters(), (std::vector<Engine::Component*>{early, late, last}));
  // One change each for late and last. The early one was listed before the handler was added, so
  // it is not counted. Destroying late below makes it 3.
  EXPECT_EQ(changed, 2);
  Engine::Object::Destroy(late->gameObject());
  Step();
  EXPECT_EQ(room->Characters(), (std::vector<Engine::Component*>{early, last}));
  EXPECT_EQ(changed, 3);
  // A disposed room stops listening.
  Engine::Object::Destroy(room->gameObject());
  Step();
  Engine::Object::Destroy(last->gameObject());
  Step();
  EXPECT_EQ(changed, 3);
}

TEST_F(RoomModelTest, DataBytesRoundTripBetweenTwoRooms) {
  NetworkingRoom* a = MakeRoom();
  NetworkingRoom* b = MakeRoom();
  // These values show that a byte cannot simply hold the value: 42.5 and 2.25 are not whole
  // numbers and 300 is above 255, yet all come back exactly from one byte per parameter.
  a->ImpostersCount()->SetValue(3);
  a->Get<KillCooldownParameter>()->SetValue(42.5f);
  a->Get<PlayerSpeedParameter>()->SetValue(2.25f);
  a->Get<VisualTaskParameter>()->SetValue(false);
  a->Get<VotingTimeParameter>()->SetValue(300);
  int changes = 0;
  // Subscribed after the room is built, so that just the changes made by SetDataBytes are counted.
  // Parameters that receive the value they already have stay silent.
  for (RoomParameterBase* p : b->RoomParameters()) p->Changed.Add([&](RoomParameterBase*) { ++changes; });
  b->SetDataBytes(a->GetDataBytes());
  EXPECT_EQ(b->GetDataBytes(), a->GetDataBytes());
  EXPECT_EQ(b->ImpostersCount()->Value(), 3);
  EXPECT_FLOAT_EQ(b->Get<KillCooldownParameter>()->Value(), 42.5f);
  EXPECT_FLOAT_EQ(b->Get<PlayerSpeedParameter>()->Value(), 2.25f);
  EXPECT_FALSE(b->Get<VisualTaskParameter>()->Value());
  EXPECT_EQ(b->Get<VotingTimeParameter>()->Value(), 300);
  // Four ranged values changed; the bool changed silently.
  EXPECT_EQ(changes, 4);
}

TEST_F(RoomModelTest, ShortDataIsAppliedAsFarAsItGoesAndLogged) {
  Engine::LogCapture log;
  NetworkingRoom* room = MakeRoom();
  // One byte reaches the first parameter alone. Byte 2 becomes 3 impostors, so the byte is not the
  // count itself. The kill cooldown gets no byte and keeps its 25, and the shortage is logged once
  // for the whole call.
  room->SetDataBytes({2});
  EXPECT_EQ(room->ImpostersCount()->Value(), 3);
  EXPECT_FLOAT_EQ(room->Get<KillCooldownParameter>()->Value(), 25.0f);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "Room data has 1 bytes"), 1);
}

TEST_F(RoomModelTest, IsInGameOnlyGoesFromTrueToFalse) {
  Engine::LogCapture log;
  auto* player = Engine::GameObject::Create("Player")->AddComponent<NetworkingPlayer>();
  int raised = 0;
  player->StatusChanged.Add([&](NetworkingPlayer* p) {
    EXPECT_EQ(p, player);
    ++raised;
  });
  Service::PlayerInfo info;
  info.actor = 4;
  info.nickname = "Ana";
  info.userId = "u-4";
  // Copies the identity from the service's record and raises StatusChanged once, although the
  // in-game flag is already true and stays so.
  player->SetPlayer(info);
  EXPECT_EQ(player->id, 4);
  EXPECT_EQ(player->nickname, "Ana");
  EXPECT_EQ(player->userId, "u-4");
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(player->IsInGame());
  player->SetIsInGame(true);  // already true: refused
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(log.Count(Engine::LogType::Exception), 1);
  // The first call makes the one permitted change and raises the event. The second asks for the
  // state already held, so it is refused like the call above: an exception is logged, not thrown
  // to the caller, and no event is raised, leaving 2 raised and 2 logged.
  player->SetIsInGame(false);
  player->SetIsInGame(false);
  EXPECT_FALSE(player->IsInGame());
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(log.Count(Engine::LogType::Exception), 2);
  // Raises the event without any change of state, which brings the count to 3.
  player->InvokeChanged();
  EXPECT_EQ(raised, 3);
}

TEST(InterruptionListener, StartsClearAndLatches) {
  InterruptionListener listener;
  EXPECT_FALSE(listener.IsInterrupted);
  // Called twice to show that the flag latches: a toggle would be false again after the second
  // call.
  listener.OnInterrupted();
  listener.OnInterrupted();
  EXPECT_TRUE(listener.IsInterrupted);
  CreateRoomParameters defaults;
  EXPECT_EQ(defaults.impostorsCount, 1);
  EXPECT_EQ(defaults.maxPlayers, 10);
}

using CallbacksHubTest = TestSupport::EngineTest;

// The test creates no hub before asking for the instance, so the first one comes from start-up.
// The later one must remove itself and leave Instance unchanged. The single joined count at the
// end shows that the event is still relayed just once.
TEST_F(CallbacksHubTest, StartUpCreatesOneHubAndASecondOneDestroysItself) {
  NetworkCallbacks* hub = NetworkCallbacks::Instance();
  ASSERT_NE(hub, nullptr);
  int joined = 0;
  NetworkCallbacks::JoinedRoom.Add([&] { ++joined; });
  Engine::GameObject::Create("Later hub")->AddComponent<NetworkCallbacks>();
  Step(2);
  EXPECT_EQ(Engine::FindObjectsOfType<NetworkCallbacks>(true).size(), 1u);
  EXPECT_EQ(NetworkCallbacks::Instance(), hub);
  NetworkCallbacks::OnJoinedRoom();
  EXPECT_EQ(joined, 1);
}

TEST_F(CallbacksHubTest, SubscribersRunOncePerSubscriptionAndStopWhenRemoved) {
  NetworkCallbacks::OnLeftRoom();  // nobody listens: nothing happens
  std::vector<std::string> seen;
  struct Listener {
    std::vector<std::string>* seen;
    void OnFailed(std::int16_t code, const std::string& message) {
      seen->push_back(std::to_string(code) + " " + message);
    }
  } listener{&seen};
  NetworkCallbacks::JoinRoomFailed.Add(&listener, &Listener::OnFailed);
  // Adding the same object and method again is not merged: each subscription runs, so one failure
  // gives two entries.
  NetworkCallbacks::JoinRoomFailed.Add(&listener, &Listener::OnFailed);
  NetworkCallbacks::OnJoinRoomFailed(8, "no room");
  EXPECT_EQ(seen, (std::vector<std::string>{"8 no room", "8 no room"}));
  // Remove takes away one matching subscription, not all. Of the two, one is left and adds a third
  // entry for code 9. After the second Remove the count stays at 3.
  NetworkCallbacks::JoinRoomFailed.Remove(&listener, &Listener::OnFailed);
  NetworkCallbacks::OnJoinRoomFailed(9, "full");
  EXPECT_EQ(seen.size(), 3u);
  NetworkCallbacks::JoinRoomFailed.Remove(&listener, &Listener::OnFailed);
  NetworkCallbacks::OnJoinRoomFailed(9, "full");
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(CallbacksHubTest, RoomListIsReplacedWhole) {
  Service::RoomInfo a, b;
  a.name = "AAAAAA";
  b.name = "BBBBBB";
  NetworkCallbacks::OnRoomListUpdate({a, b});
  ASSERT_EQ(NetworkCallbacks::Rooms().size(), 2u);
  // The new list does not mention a, and that alone removes it. Each update is the complete list,
  // not a set of changes to merge, so an empty update clears it.
  NetworkCallbacks::OnRoomListUpdate({b});
  ASSERT_EQ(NetworkCallbacks::Rooms().size(), 1u);
  EXPECT_EQ(NetworkCallbacks::Rooms()[0].name, "BBBBBB");
  NetworkCallbacks::OnRoomListUpdate({});
  EXPECT_TRUE(NetworkCallbacks::Rooms().empty());
}

TEST_F(CallbacksHubTest, ADisabledHubRelaysNothing) {
  int connected = 0;
  NetworkCallbacks::Connected.Add([&] { ++connected; });
  // Events that arrive while the hub is disabled are dropped, not held back: after it is enabled
  // again, the next OnConnected brings the count to 1, not 2.
  NetworkCallbacks::Instance()->set_enabled(false);
  NetworkCallbacks::OnConnected();
  EXPECT_EQ(connected, 0);
  NetworkCallbacks::Instance()->set_enabled(true);
  NetworkCallbacks::OnConnected();
  EXPECT_EQ(connected, 1);
}

}  // namespace
}  // namespace Gameplay::Networking
