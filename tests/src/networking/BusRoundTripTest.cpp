// The networking bus between clients in one room on a real server: every record reaches every
// client (the sender too), a later arrival receives what was sent before it from the room's cache,
// and a malformed record from a peer is dropped everywhere without touching what came before.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/networking/BusSelfTest.h"
#include "src/networking/NetworkSession.h"
#include "src/networking/NetworkingBus.h"
#include "tests/src/networking/NetworkFixture.h"

namespace Gameplay::Networking::Test {
namespace {

// One client: a session, a bus bound to it and a receiver of both test records.
struct BusPlayer {
  BusPlayer() {
    Engine::GameObject* holder = Engine::GameObject::Create("Bus");
    // The holder stays inactive while the bus is added and bound, so the bus already has its
    // session at the moment the holder is activated.
    holder->SetActive(false);
    bus = holder->AddComponent<NetworkingBus>();
    bus->Bind(session);
    holder->SetActive(true);
    bus->Register<BusByteTestRecord>(receiver);
    bus->Register<BusIntTestRecord>(receiver);
  }
  ~BusPlayer() {
    // This body runs before the members are destroyed, so the bus goes while the session and the
    // receiver it refers to still exist. The reference is empty if the object has already been
    // destroyed.
    if (NetworkingBus* live = bus.get()) Engine::Object::DestroyImmediate(live->gameObject());
  }
  Service::Client& client() { return session.client(); }
  const std::vector<int>& received() const { return receiver.Received(); }

  NetworkSession session{false};
  Engine::Ref<NetworkingBus> bus;
  BusSelfTestReceiver receiver;
};

class BusRoundTripTest : public NetworkFixture {
 protected:
  BusPlayer& Join(const std::string& nickname, const std::string& room, bool create) {
    // Each player sits behind its own pointer, so the references handed out and captured below
    // stay valid when the vector grows.
    players.push_back(std::make_unique<BusPlayer>());
    BusPlayer& p = *players.back();
    // The pump has to be in place before the waits below, since the client's progress shows only
    // once its session is dispatched.
    pumps_.push_back([&p] { p.session.Dispatch(); });
    Service::ConnectOptions options;
    options.host = "127.0.0.1";
    options.port = Port();
    options.nickname = nickname;
    // EXPECT is used because an ASSERT returns without a value, which a function returning a
    // reference cannot do.
    EXPECT_TRUE(p.client().Connect(options));
    EXPECT_TRUE(StepUntil([&] { return p.client().IsConnectedAndReady(); }, 300));
    if (create) {
      EXPECT_TRUE(p.client().CreateRoom(room, Service::RoomOptions{}));
    } else {
      EXPECT_TRUE(p.client().JoinRoom(room));
    }
    EXPECT_TRUE(StepUntil([&] { return p.client().InRoom(); }, 300)) << nickname << " is not in " << room;
    return p;
  }
  static BusByteTestRecord Byte(std::uint8_t v) {
    BusByteTestRecord r;
    r.value = v;
    return r;
  }
  static BusIntTestRecord Int(std::int32_t v) {
    BusIntTestRecord r;
    r.value = v;
    return r;
  }
  void TearDown() override {
    // The pumps hold references to the players, so they are cleared first.
    pumps_.clear();
    players.clear();
    NetworkFixture::TearDown();
  }
  std::vector<std::unique_ptr<BusPlayer>> players;
};

TEST_F(BusRoundTripTest, RecordsReachEveryClientAndLaterArrivalsFromTheCache) {
  Engine::LogCapture log;
  BusPlayer& a = Join("A", "BUSRT1", true);
  BusPlayer& b = Join("B", "BUSRT1", false);

  ASSERT_TRUE(a.bus->Send(Byte(16)));
  EXPECT_TRUE(a.received().empty()) << "the sender hears its record when the server relays it";
  // Waiting for both clients before the next send fixes the order across senders. Without it, B's
  // 7 could reach the server before A's -20.
  ASSERT_TRUE(StepUntil([&] { return a.received().size() == 1 && b.received().size() == 1; }, 300));
  ASSERT_TRUE(a.bus->Send(Int(-20)));
  ASSERT_TRUE(StepUntil([&] { return a.received().size() == 2 && b.received().size() == 2; }, 300));
  ASSERT_TRUE(b.bus->Send(Int(7)));
  ASSERT_TRUE(StepUntil([&] { return a.received().size() == 3 && b.received().size() == 3; }, 300));
  const std::vector<int> expected{16, -20, 7};
  EXPECT_EQ(a.received(), expected);
  EXPECT_EQ(b.received(), expected);

  // A peer that does not run the bus's code sends a byte record two bytes long, cached as well.
  Service::Client& raw = AddClient("Raw");
  raw.JoinRoom("BUSRT1");
  ASSERT_TRUE(StepUntil([&] { return raw.InRoom(); }, 300));
  const int byteIndex = a.bus->IndexOf<BusByteTestRecord>();
  ASSERT_GE(byteIndex, 0);
  // The array has the bus's own layout: type index, receiver index, record bytes. The index from
  // A's bus is right for B and C too, because types are numbered alike everywhere.
  ASSERT_TRUE(raw.RaiseEvent(NetworkingBus::kEventCode,
                             Service::Value(Service::ValueArray{Service::Value(byteIndex), Service::Value(0),
                                                                Service::Value(Service::Bytes{1, 2})}),
                             Service::EventReceivers::All, Service::EventCaching::AddToRoomCache));
  const std::string dropped = "of 2 bytes from player " + std::to_string(raw.LocalActor());
  // Two warnings are expected, one each from A and B. The raw client also gets its event back but
  // has no bus to log it.
  ASSERT_TRUE(StepUntil([&] { return log.Count(Engine::LogType::Warning, dropped) == 2; }, 300));

  BusPlayer& c = Join("C", "BUSRT1", false);
  ASSERT_TRUE(StepUntil([&] { return c.received().size() == 3; }, 300));
  // These extra steps give a duplicate or a wrongly accepted record time to arrive before the
  // exact comparisons below.
  Step(20);
  EXPECT_EQ(c.received(), expected) << "the cache in the order it was sent";
  // The count rises from 2 to 3: only C reads the malformed record from the cache, and A and B do
  // not see it again.
  EXPECT_EQ(log.Count(Engine::LogType::Warning, dropped), 3) << "the late joiner drops the malformed record too";
  EXPECT_EQ(a.received(), expected);
  EXPECT_EQ(b.received(), expected) << "nothing arrived twice";
  EXPECT_EQ(a.bus->IndexOf<BusIntTestRecord>(), c.bus->IndexOf<BusIntTestRecord>());
}

}  // namespace
}  // namespace Gameplay::Networking::Test
