// Keyed entries of the room cache: a newer buffered call or cached event under the same key
// replaces the older one, entries keyed to a player leave with that player, and one sender's
// share of the cache is bounded.
#include <algorithm>

#include "ServiceFixture.h"

namespace Service::Test {
namespace {

class CacheKeyTest : public ServiceTest {
 protected:
  void Open(ServerSettings settings = {}) {
    StartServer(settings);
    RoomOptions o;
    o.cleanupCacheOnLeave = false;  // as the game makes its rooms
    a = &CreateRoom("Ann", "KEYS22", o);
    b = &JoinRoom("Bob", "KEYS22");
    ASSERT_TRUE(PumpUntil([&] { return a->client.Players().size() == 2 && b->client.Players().size() == 2; }));
  }
  // What a newcomer receives from the cache: its lines for calls and events named "K...", in order.
  std::vector<std::string> Replay() {
    TestClient& late = JoinRoom("Late" + std::to_string(++joiners), "KEYS22");
    a->client.Rpc(999, "Marker", RpcTarget::Others, {});
    EXPECT_TRUE(PumpUntil([&] { return late.rec.Count("rpc Marker") == 1; }));
    std::vector<std::string> out;
    for (const auto& l : late.rec.lines)
      if (l.rfind("rpc K", 0) == 0 || l.rfind("event ", 0) == 0) out.push_back(l);
    return out;
  }
  // Sends and waits until Bob (or Ann, for Bob's calls) has them all, so the server handled them.
  void Settle(std::size_t callsAtA, std::size_t callsAtB) {
    ASSERT_TRUE(PumpUntil([&] { return a->rec.Count("rpc K") >= callsAtA && b->rec.Count("rpc K") >= callsAtB; }));
  }
  TestClient* a = nullptr;
  TestClient* b = nullptr;
  int joiners = 0;
};

TEST_F(CacheKeyTest, ANewerEntryUnderTheSameKeyReplacesTheOlderOneInAcceptanceOrder) {
  Open();
  // Ann (the master) switches Bob's colour many times, with an unkeyed call between.
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(a->client.Rpc(999, "KColor", RpcTarget::AllBuffered, {2, i}, CacheKey{"KColor", 2}));
    if (i == 0) a->client.Rpc(999, "KChat", RpcTarget::AllBuffered, {"hi"});
  }
  ASSERT_TRUE(a->client.Rpc(999, "KColor", RpcTarget::AllBuffered, {1, 7}, CacheKey{"KColor", 1}));
  // The same key on another view is another entry.
  ASSERT_TRUE(a->client.Rpc(998, "KColor", RpcTarget::AllBuffered, {2, 9}, CacheKey{"KColor", 2}));
  Settle(43, 43);
  EXPECT_EQ(b->rec.Count("rpc KColor"), 42u) << "live delivery is unchanged";
  EXPECT_EQ(Replay(), (std::vector<std::string>{
                          "rpc KChat on 999 from 1 [\"hi\"]",
                          "rpc KColor on 999 from 1 [2,39]",
                          "rpc KColor on 999 from 1 [1,7]",
                          "rpc KColor on 998 from 1 [2,9]",
                      }));
}

TEST_F(CacheKeyTest, OnlyTheSenderOrTheMasterReplacesAnEntry) {
  Open();
  struct Case {
    const char* name;
    int first;  // 0 = Ann (master), 1 = Bob
    int second;
    bool replaced;
  };
  const Case cases[] = {
      {"KOwn", 1, 1, true},       // a player's own state
      {"KMaster", 0, 0, true},    // the master's
      {"KByMaster", 1, 0, true},  // the master decides over anyone's entry
      {"KForged", 0, 1, false},   // nobody else may erase what the master cached
  };
  TestClient* who[2] = {a, b};
  std::size_t sent = 0;
  std::vector<std::string> expected;
  for (const Case& k : cases) {
    // One after the other: two clients' sends in one frame reach the server in either order.
    who[k.first]->client.Rpc(999, k.name, RpcTarget::AllBufferedViaServer, {1}, CacheKey{k.name, 0});
    ++sent;
    Settle(sent, sent);
    who[k.second]->client.Rpc(999, k.name, RpcTarget::AllBufferedViaServer, {2}, CacheKey{k.name, 0});
    ++sent;
    Settle(sent, sent);
    const std::string from1 = std::to_string(who[k.first]->client.LocalActor());
    const std::string from2 = std::to_string(who[k.second]->client.LocalActor());
    if (!k.replaced) expected.push_back("rpc " + std::string(k.name) + " on 999 from " + from1 + " [1]");
    expected.push_back("rpc " + std::string(k.name) + " on 999 from " + from2 + " [2]");
  }
  EXPECT_EQ(Replay(), expected);
}

TEST_F(CacheKeyTest, KeyedEventsReplaceLikeCalls) {
  Open();
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(b->client.RaiseEvent(69, Value(i), EventReceivers::All, CacheKey{"state", 2}));
  ASSERT_TRUE(b->client.RaiseEvent(69, Value(100), EventReceivers::All, EventCaching::AddToRoomCache));
  ASSERT_TRUE(PumpUntil([&] { return a->rec.Count("event 69") == 11; }));
  EXPECT_EQ(Replay(), (std::vector<std::string>{"event 69 from 2 9", "event 69 from 2 100"}));
}

TEST_F(CacheKeyTest, EntriesKeyedToALeaverLeaveWithItWhoeverSentThem) {
  Open();
  TestClient& c = JoinRoom("Cid", "KEYS22");
  ASSERT_TRUE(PumpUntil([&] { return a->client.Players().size() == 3; }));
  a->client.Rpc(999, "KColor", RpcTarget::AllBuffered, {3, 4}, CacheKey{"KColor", 3});
  a->client.Rpc(999, "KColor", RpcTarget::AllBuffered, {2, 5}, CacheKey{"KColor", 2});
  Settle(2, 2);
  c.client.Rpc(999, "KNote", RpcTarget::AllBuffered, {3});  // unkeyed: the room keeps a leaver's calls
  Settle(3, 3);
  c.client.LeaveRoom();
  ASSERT_TRUE(PumpUntil([&] { return a->rec.Saw("playerLeft 3"); }));
  EXPECT_EQ(Replay(), (std::vector<std::string>{"rpc KColor on 999 from 1 [2,5]", "rpc KNote on 999 from 3 [3]"}));
}

TEST_F(CacheKeyTest, AKeyIsRefusedWithoutCachingAndLocally) {
  Open();
  EXPECT_FALSE(a->client.Rpc(999, "KColor", RpcTarget::All, {1}, CacheKey{"KColor", 1}));
  EXPECT_FALSE(a->client.Rpc(999, "KColor", RpcTarget::AllBuffered, {1}, CacheKey{"", 1}));
  EXPECT_FALSE(a->client.RaiseEvent(69, Value(1), EventReceivers::All, CacheKey{"", 0}));
  EXPECT_EQ(a->rec.Count("rpc KColor"), 0u) << "nothing ran locally";
}

TEST_F(CacheKeyTest, OnePlayersShareOfTheCacheIsBounded) {
  ServerSettings s;
  s.maxCacheEntries = 40;
  s.maxCacheEntriesPerActor = 10;
  Open(s);
  b->client.Rpc(999, "KMine", RpcTarget::AllBuffered, {0}, CacheKey{"KMine", 2});
  for (int i = 0; i < 20; ++i) b->client.Rpc(999, "KSpam", RpcTarget::AllBuffered, {i});
  ASSERT_TRUE(PumpUntil([&] { return a->rec.Count("rpc KSpam") == 20; })) << "live delivery goes on";
  ASSERT_TRUE(PumpUntil([&] { return b->rec.SawError(Op::Rpc, ErrorCode::CacheFull); }));
  // Keyed state still fits in a full share: it replaces rather than adds.
  for (int i = 1; i < 20; ++i) b->client.Rpc(999, "KMine", RpcTarget::AllBuffered, {i}, CacheKey{"KMine", 2});
  ASSERT_TRUE(PumpUntil([&] { return a->rec.Count("rpc KMine") == 20; }));
  // The room still takes everyone else's entries, a newcomer's character among them.
  a->client.Rpc(999, "KMaster", RpcTarget::AllBuffered, {1});
  TestClient& c = JoinRoom("Cid", "KEYS22");
  c.client.Instantiate("Character", Vec3{}, Quat{});
  ASSERT_TRUE(
      PumpUntil([&] { return a->rec.Count("instantiated " + std::to_string(c.client.LocalActor() * 1000 + 1)) == 1; }));
  EXPECT_FALSE(c.rec.SawError(Op::Instantiate, ErrorCode::CacheFull));
  const std::vector<std::string> replay = Replay();
  std::size_t spam = 0, mine = 0, master = 0;
  for (const auto& l : replay) {
    spam += l.rfind("rpc KSpam", 0) == 0 ? 1 : 0;
    mine += l.rfind("rpc KMine", 0) == 0 ? 1 : 0;
    master += l.rfind("rpc KMaster", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(spam, 9u) << "Bob's share is 10 entries, one of them his keyed state";
  EXPECT_EQ(mine, 1u);
  EXPECT_EQ(master, 1u);
  EXPECT_TRUE(std::find(replay.begin(), replay.end(), "rpc KMine on 999 from 2 [19]") != replay.end());
}

}  // namespace
}  // namespace Service::Test
