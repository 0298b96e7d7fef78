// The directory against a real redis-server on a free loopback port.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "service/directory/RoomDirectory.h"
#include "support/RedisProcess.h"

namespace Service::Directory {
namespace {

using Test::RedisProcess;

// One Redis process serves the whole suite and is emptied before each test. The RoomDirectory
// instances act as separate nodes, and what one knows of another has to come through that server.
class RoomDirectoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    redis = new RedisProcess();
    ASSERT_TRUE(redis->Start()) << "redis-server did not start (scripts/setup installs it)";
  }
  static void TearDownTestSuite() {
    delete redis;
    redis = nullptr;
  }
  void SetUp() override {
    // The pointer is set before Start is asserted, so a non-null pointer alone does not mean that
    // a server is running.
    ASSERT_TRUE(redis && redis->Running());
    RedisClient admin;
    RedisReply reply;
    ASSERT_TRUE(admin.Connect("127.0.0.1", redis->Port(), 500));
    // Keys in Redis can outlive the RoomDirectory objects that wrote them. Without the flush, a
    // code claimed by node "a" in one test could still be taken in the next.
    ASSERT_TRUE(admin.Command({"FLUSHALL"}, reply));
  }
  // Adds a connected node that has sent one heartbeat. Nothing in the fixture renews it, so the
  // node counts as live for ttlMs and then drops out. Ports follow the order of creation: the
  // first node gets 4001 and the second 4002, which later checks rely on.
  RoomDirectory& Node(const std::string& id, std::uint32_t ttlMs = 5000) {
    DirectorySettings s;
    s.port = redis->Port();
    s.ttlMs = ttlMs;
    nodes.push_back(std::make_unique<RoomDirectory>(s, id));
    RoomDirectory& d = *nodes.back();
    EXPECT_TRUE(d.Connect()) << d.LastError();
    NodeInfo self;
    self.host = "127.0.0.1";
    self.port = static_cast<std::uint16_t>(4000 + nodes.size());
    EXPECT_EQ(d.Heartbeat(self), Status::Ok);
    return d;
  }
  // Leaves the record's node and port unset. The queries report the node that upserted the room,
  // with the address from its heartbeat.
  static RoomRecord Room(const std::string& name, int players, int max, std::int64_t created, ValueMap props = {},
                         bool open = true, bool visible = true) {
    RoomRecord r;
    r.name = name;
    r.lobby = "NC";
    r.players = players;
    r.maxPlayers = max;
    r.createdMs = created;
    r.listedProps = std::move(props);
    r.open = open;
    r.visible = visible;
    return r;
  }
  static std::vector<std::string> Names(const std::vector<RoomRecord>& rooms) {
    std::vector<std::string> out;
    for (const auto& r : rooms) out.push_back(r.name);
    return out;
  }

  static RedisProcess* redis;
  // Held by pointer so that the references returned by Node stay valid when a later call makes the
  // vector grow.
  std::vector<std::unique_ptr<RoomDirectory>> nodes;
  // Read once per test, so rooms made at offsets such as now - 5000 and now - 4000 have an exact
  // age order however long the test takes.
  const std::int64_t now = RoomDirectory::WallMs();
};
RedisProcess* RoomDirectoryTest::redis = nullptr;

TEST_F(RoomDirectoryTest, ACodeIsHeldByOneNodeAtATime) {
  RoomDirectory& a = Node("a");
  RoomDirectory& b = Node("b");
  EXPECT_EQ(a.ClaimRoom("QWE234"), Status::Ok);
  EXPECT_EQ(b.ClaimRoom("QWE234"), Status::Taken);
  EXPECT_EQ(b.UpsertRoom(Room("QWE234", 1, 10, now)), Status::Taken) << "an upsert must not steal a claim";
  std::vector<Status> batch;
  // The call itself answers Ok although one room was refused. The verdict on each room is in
  // `batch`, in the order the rooms were passed.
  ASSERT_EQ(b.UpsertRooms({Room("QWE234", 1, 10, now), Room("FREE22", 1, 10, now)}, batch), Status::Ok);
  EXPECT_EQ(batch, (std::vector<Status>{Status::Taken, Status::Ok})) << "a batch is judged room by room";
  EXPECT_EQ(a.ClaimRoom("FREE22"), Status::Taken);
  EXPECT_EQ(a.ClaimRoom("QWE234"), Status::Ok) << "a node may claim its own code again";
  RoomLocation where;
  ASSERT_EQ(b.Lookup("QWE234", where), Status::Ok);
  EXPECT_EQ(where.node, "a");
  EXPECT_EQ(where.port, 4001);
  // Releasing a code held by another node also answers Ok, so the status does not prove that the
  // claim is gone. The Lookup after it does.
  EXPECT_EQ(b.ReleaseRoom("QWE234"), Status::Ok);
  EXPECT_EQ(b.Lookup("QWE234", where), Status::Ok) << "only the holder releases";
  EXPECT_EQ(a.ReleaseRoom("QWE234"), Status::Ok);
  EXPECT_EQ(b.Lookup("QWE234", where), Status::NotFound);
  EXPECT_EQ(b.ClaimRoom("QWE234"), Status::Ok);
}

TEST_F(RoomDirectoryTest, AnUnrefreshedClaimExpires) {
  // Claims last 300 ms here. The refresh at about 200 ms moves the end to about 500 ms, so at 400
  // ms the code is still taken although the first claim would have run out. At about 800 ms it is
  // free.
  RoomDirectory& a = Node("a", 300);
  RoomDirectory& b = Node("b", 300);
  ASSERT_EQ(a.ClaimRoom("ZXCVBN"), Status::Ok);
  std::vector<Claim> claims;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(a.RefreshRooms({"ZXCVBN"}, claims), Status::Ok);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(b.ClaimRoom("ZXCVBN"), Status::Taken) << "the refresh kept it";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(b.ClaimRoom("ZXCVBN"), Status::Ok);
  // Has to follow b's claim within 300 ms. Once that claim ran out too, nobody would hold the code
  // and the answer would be Missing instead of Lost.
  ASSERT_EQ(a.RefreshRooms({"ZXCVBN"}, claims), Status::Ok);
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(claims[0], Claim::Lost);
}

TEST_F(RoomDirectoryTest, RefreshTellsHeldMissingAndLost) {
  RoomDirectory& a = Node("a");
  RoomDirectory& b = Node("b");
  ASSERT_EQ(a.UpsertRoom(Room("HELD22", 1, 10, now)), Status::Ok);
  ASSERT_EQ(a.UpsertRoom(Room("LOST22", 1, 10, now)), Status::Ok);
  RedisClient admin;
  RedisReply reply;
  ASSERT_TRUE(admin.Connect("127.0.0.1", redis->Port(), 500));
  // Deleting the room's key lets b claim the code at once, without waiting for a's claim to
  // expire. The key is spelled out, so this test depends on how the directory names its keys.
  ASSERT_TRUE(admin.Command({"DEL", "stowaway:room:LOST22"}, reply));
  ASSERT_EQ(b.ClaimRoom("LOST22"), Status::Ok);
  std::vector<Claim> claims;
  // GONE22 was never claimed by anyone. The answers come back in the order the names were asked.
  ASSERT_EQ(a.RefreshRooms({"HELD22", "GONE22", "LOST22"}, claims), Status::Ok);
  EXPECT_EQ(claims, (std::vector<Claim>{Claim::Held, Claim::Missing, Claim::Lost}));
  // After a Redis restart everything is missing; upserting claims the room again.
  ASSERT_TRUE(admin.Command({"FLUSHALL"}, reply));
  ASSERT_EQ(a.RefreshRooms({"HELD22"}, claims), Status::Ok);
  EXPECT_EQ(claims, (std::vector<Claim>{Claim::Missing}));
  // The flush removed node a's own record along with its rooms. The upsert restores the room but
  // not the node, and Lookup needs both, so it finds the room only after the next heartbeat.
  EXPECT_EQ(a.UpsertRoom(Room("HELD22", 1, 10, now)), Status::Ok);
  RoomLocation where;
  EXPECT_EQ(b.Lookup("HELD22", where), Status::NotFound) << "node a has not sent a heartbeat since the flush";
  NodeInfo self;
  self.host = "127.0.0.1";
  self.port = 4001;
  ASSERT_EQ(a.Heartbeat(self), Status::Ok);
  ASSERT_EQ(b.Lookup("HELD22", where), Status::Ok);
  EXPECT_EQ(where.node, "a");
}

TEST_F(RoomDirectoryTest, ADeadNodesRoomsLeaveEveryAnswer) {
  // Node a's 400 ms run out during the 600 ms sleep below, while b's 4000 ms outlast the whole
  // test.
  RoomDirectory& a = Node("a", 400);
  RoomDirectory& b = Node("b", 4000);
  ASSERT_EQ(a.UpsertRoom(Room("DEAD22", 3, 10, now - 1000, {{"lg", 1}})), Status::Ok);
  ASSERT_EQ(b.UpsertRoom(Room("LIVE22", 2, 10, now, {{"lg", 1}})), Status::Ok);
  std::vector<NodeInfo> live;
  ASSERT_EQ(b.ListNodes(live), Status::Ok);
  EXPECT_EQ(live.size(), 2u);
  std::vector<RoomRecord> found;
  // Shows that both rooms can be found while both nodes live, so the absence of DEAD22 later means
  // something. It comes first because it has 3 players against 2.
  ASSERT_EQ(b.FindOpenRooms("NC", {{"lg", 1}}, 0, MatchmakingMode::FillRoom, 8, found), Status::Ok);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"DEAD22", "LIVE22"}));

  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // a's heartbeat and claims expire
  RoomLocation where;
  EXPECT_EQ(b.Lookup("DEAD22", where), Status::NotFound);
  ASSERT_EQ(b.FindOpenRooms("NC", {{"lg", 1}}, 0, MatchmakingMode::FillRoom, 8, found), Status::Ok);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"LIVE22"}));
  ASSERT_EQ(b.ListRooms("NC", 100, found), Status::Ok);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"LIVE22"}));
  ASSERT_EQ(b.ListNodes(live), Status::Ok);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].id, "b");
  // The sweep took a's room out of every index, not just out of the answers.
  RedisClient admin;
  RedisReply keys;
  ASSERT_TRUE(admin.Connect("127.0.0.1", redis->Port(), 500));
  ASSERT_TRUE(admin.Command({"KEYS", "stowaway:*"}, keys));
  for (const auto& k : keys.elements) {
    RedisReply members;
    ASSERT_TRUE(admin.Command({"TYPE", k.text}, members));
    // ZSCORE answers with an error for a key of another type, so only sorted sets are asked. For
    // those, nil means that the room is not a member.
    if (members.text != "zset") continue;
    ASSERT_TRUE(admin.Command({"ZSCORE", k.text, "DEAD22"}, members));
    EXPECT_TRUE(members.IsNil()) << k.text << " still holds the dead node's room";
  }
  EXPECT_EQ(b.ClaimRoom("DEAD22"), Status::Ok) << "the dead node's code is free again";
}

TEST_F(RoomDirectoryTest, OpenRoomsComeFullestFirstTiesToTheOldest) {
  RoomDirectory& a = Node("a");
  RoomDirectory& b = Node("b");
  struct Case {
    RoomDirectory* node;
    RoomRecord room;
  };
  // HHHHH2 also lists "mp" 10 although its capacity is 12. This separates the two filters: the
  // listed properties match it, while an expectedMax of 10 leaves it out.
  const ValueMap en{{"lg", 1}, {"ic", 1}, {"mp", 10}}, de{{"lg", 2}, {"ic", 1}, {"mp", 10}};
  const std::vector<Case> rooms = {
      {&a, Room("AAAAA2", 3, 10, now - 5000, en)},
      {&b, Room("BBBBB2", 5, 10, now - 4000, en)},
      {&a, Room("CCCCC2", 5, 10, now - 6000, en)},               // as full as BBBBB2, older
      {&b, Room("DDDDD2", 9, 10, now - 3000, de)},               // other language
      {&a, Room("EEEEE2", 10, 10, now - 2000, en)},              // full
      {&b, Room("FFFFF2", 8, 10, now - 1000, en, false)},        // closed
      {&a, Room("GGGGG2", 8, 10, now - 1000, en, true, false)},  // hidden
      {&b, Room("HHHHH2", 1, 12, now - 7000, en)},               // another capacity
  };
  for (const auto& c : rooms) ASSERT_EQ(c.node->UpsertRoom(c.room), Status::Ok) << c.room.name;

  struct Query {
    ValueMap expected;
    int expectedMax;
    MatchmakingMode mode;
    std::vector<std::string> names;
  };
  // An expectedMax of 0 sets no capacity filter. In the first query the full, closed, hidden and
  // other-language rooms drop out, which leaves 5, 5, 3 and 1 players. CCCCC2 wins the tie at 5
  // because it was created at now - 6000, before BBBBB2 at now - 4000. Serial ignores the player
  // counts and goes by age alone. A default Value for "ic" does not exclude rooms where it is 1,
  // but a property that no room lists matches nothing.
  const std::vector<Query> queries = {
      {{{"lg", 1}}, 0, MatchmakingMode::FillRoom, {"CCCCC2", "BBBBB2", "AAAAA2", "HHHHH2"}},
      {en, 0, MatchmakingMode::FillRoom, {"CCCCC2", "BBBBB2", "AAAAA2", "HHHHH2"}},
      {{{"lg", 1}, {"ic", Value()}}, 10, MatchmakingMode::FillRoom, {"CCCCC2", "BBBBB2", "AAAAA2"}},
      {{}, 0, MatchmakingMode::FillRoom, {"DDDDD2", "CCCCC2", "BBBBB2", "AAAAA2", "HHHHH2"}},
      {{{"lg", 1}}, 0, MatchmakingMode::Serial, {"HHHHH2", "CCCCC2", "AAAAA2", "BBBBB2"}},
      {de, 0, MatchmakingMode::FillRoom, {"DDDDD2"}},
      {{{"lg", 3}}, 0, MatchmakingMode::FillRoom, {}},
      {{{"unlisted", 1}}, 0, MatchmakingMode::FillRoom, {}},
  };
  for (const auto& q : queries) {
    std::vector<RoomRecord> found;
    ASSERT_EQ(a.FindOpenRooms("NC", q.expected, q.expectedMax, q.mode, 8, found), Status::Ok);
    EXPECT_EQ(Names(found), q.names) << Value(q.expected).ToDebugString() << " mode " << static_cast<int>(q.mode);
  }
  std::vector<RoomRecord> found;
  // Asked through b, yet a's room comes first, so the ranking covers both nodes. The limit of 2
  // applies after the ordering and keeps the fullest rooms.
  ASSERT_EQ(b.FindOpenRooms("NC", {{"lg", 1}}, 0, MatchmakingMode::FillRoom, 2, found), Status::Ok);
  ASSERT_EQ(Names(found), (std::vector<std::string>{"CCCCC2", "BBBBB2"})) << "the limit holds";
  EXPECT_EQ(found[0].node, "a");
  EXPECT_EQ(found[0].port, 4001);
  EXPECT_EQ(found[1].node, "b");
  EXPECT_EQ(found[1].players, 5);
  // The properties come back whole, including those that the query did not name.
  EXPECT_EQ(found[1].listedProps, en);
  ASSERT_EQ(a.FindOpenRooms("NC", {{"lg", 1}}, 0, MatchmakingMode::Random, 8, found), Status::Ok);
  auto names = Names(found);
  // Random promises no order, so the names are sorted and only the set of rooms is compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"AAAAA2", "BBBBB2", "CCCCC2", "HHHHH2"}));
  // `found` still holds four rooms from the call before, so this also shows that a query replaces
  // the contents of its output.
  ASSERT_EQ(a.FindOpenRooms("other", {}, 0, MatchmakingMode::FillRoom, 8, found), Status::Ok);
  EXPECT_TRUE(found.empty()) << "lobbies are separate";
}

TEST_F(RoomDirectoryTest, AnUpdateMovesTheRoomBetweenIndexes) {
  RoomDirectory& a = Node("a");
  ASSERT_EQ(a.UpsertRoom(Room("MOVE22", 2, 10, now, {{"lg", 1}})), Status::Ok);
  std::vector<RoomRecord> found;
  // The same name with another property value. The directory has to drop the entry under the old
  // value as well as add the new one, or the search for "lg" 1 would still find the room.
  ASSERT_EQ(a.UpsertRoom(Room("MOVE22", 2, 10, now, {{"lg", 2}})), Status::Ok);
  ASSERT_EQ(a.FindOpenRooms("NC", {{"lg", 1}}, 0, MatchmakingMode::FillRoom, 8, found), Status::Ok);
  EXPECT_TRUE(found.empty()) << "the old property value no longer finds it";
  ASSERT_EQ(a.FindOpenRooms("NC", {{"lg", 2}}, 0, MatchmakingMode::FillRoom, 8, found), Status::Ok);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"MOVE22"}));
  ASSERT_EQ(a.UpsertRoom(Room("MOVE22", 10, 10, now, {{"lg", 2}})), Status::Ok);
  ASSERT_EQ(a.FindOpenRooms("NC", {{"lg", 2}}, 0, MatchmakingMode::FillRoom, 8, found), Status::Ok);
  EXPECT_TRUE(found.empty()) << "a full room is not offered";
  ASSERT_EQ(a.ListRooms("NC", 10, found), Status::Ok);
  ASSERT_EQ(found.size(), 1u) << "but it is still listed";
  EXPECT_EQ(found[0].players, 10);
  // Keeps the room full and changes only its visibility, so hiding it is what takes it off the
  // list.
  ASSERT_EQ(a.UpsertRoom(Room("MOVE22", 10, 10, now, {{"lg", 2}}, true, false)), Status::Ok);
  ASSERT_EQ(a.ListRooms("NC", 10, found), Status::Ok);
  EXPECT_TRUE(found.empty()) << "a hidden room is not listed";
  ASSERT_EQ(a.ReleaseRoom("MOVE22"), Status::Ok);
  RedisClient admin;
  RedisReply keys;
  ASSERT_TRUE(admin.Connect("127.0.0.1", redis->Port(), 500));
  ASSERT_TRUE(admin.Command({"KEYS", "stowaway:*"}, keys));
  // After the release only the node's own record, the node list and the per-node room keys may
  // remain. Any other key would be an index entry that the room left behind. Calling rfind from
  // position 0 tests for a prefix.
  for (const auto& k : keys.elements)
    EXPECT_TRUE(k.text == "stowaway:node:a" || k.text == "stowaway:nodes" ||
                k.text.rfind("stowaway:noderooms:", 0) == 0)
        << "left behind: " << k.text;
}

TEST_F(RoomDirectoryTest, TheRoomListSpansNodesOldestFirst) {
  RoomDirectory& a = Node("a");
  RoomDirectory& b = Node("b");
  // The newer room goes in first, so the expected order has to come from createdMs and not from
  // the order of insertion.
  ASSERT_EQ(b.UpsertRoom(Room("NEWER2", 4, 10, now - 100, {{"lg", 1}})), Status::Ok);
  // Closed as well as older: a closed room is not offered by FindOpenRooms, but it is still
  // listed.
  ASSERT_EQ(a.UpsertRoom(Room("OLDER2", 7, 8, now - 900, {{"lg", 2}}, false)), Status::Ok);
  ASSERT_EQ(a.UpsertRoom(Room("HIDDEN", 1, 8, now - 500, {}, true, false)), Status::Ok);
  RoomRecord elsewhere = Room("ELSEWH", 1, 8, now - 500);
  elsewhere.lobby = "other";
  ASSERT_EQ(a.UpsertRoom(elsewhere), Status::Ok);
  std::vector<RoomRecord> list;
  ASSERT_EQ(b.ListRooms("NC", 100, list), Status::Ok);
  ASSERT_EQ(Names(list), (std::vector<std::string>{"OLDER2", "NEWER2"}));
  EXPECT_EQ(list[0].node, "a");
  EXPECT_EQ(list[0].players, 7);
  EXPECT_EQ(list[0].maxPlayers, 8);
  EXPECT_FALSE(list[0].open);
  EXPECT_EQ(list[0].listedProps, (ValueMap{{"lg", 2}}));
  EXPECT_EQ(list[1].createdMs, now - 100);
  // The limit cuts the list after ordering, so the oldest room is the one that stays.
  ASSERT_EQ(b.ListRooms("NC", 1, list), Status::Ok);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"OLDER2"}));
}

TEST_F(RoomDirectoryTest, OutsideTextCannotReachOtherKeys) {
  RoomDirectory& a = Node("a");
  // Lobby names that would collide if keys were joined naively, room names with separators.
  RoomRecord r1 = Room("room one\n*", 1, 10, now, {{"k:x", "v"}});
  // Joined with bare colons, lobby "a:b" with property "k:x" and lobby "a" with property "b:k:x"
  // would both give "a:b:k:x". The second search below asks for exactly that pair and must not
  // find this room.
  r1.lobby = "a:b";
  RoomRecord r2 = Room("room:two ", 1, 10, now, {{"x", "v"}});
  r2.lobby = "a";
  ASSERT_EQ(a.UpsertRoom(r1), Status::Ok);
  ASSERT_EQ(a.UpsertRoom(r2), Status::Ok);
  std::vector<RoomRecord> found;
  ASSERT_EQ(a.FindOpenRooms("a:b", {}, 0, MatchmakingMode::FillRoom, 8, found), Status::Ok);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"room one\n*"}));
  ASSERT_EQ(a.FindOpenRooms("a", {{"b:k:x", "v"}}, 0, MatchmakingMode::FillRoom, 8, found), Status::Ok);
  EXPECT_TRUE(found.empty());
  // The name holds a newline and a `*`, and must be taken literally. The other room, whose name
  // has a colon and a trailing space, has to survive the release unchanged.
  ASSERT_EQ(a.ReleaseRoom("room one\n*"), Status::Ok);
  ASSERT_EQ(a.ListRooms("a:b", 10, found), Status::Ok);
  EXPECT_TRUE(found.empty());
  ASSERT_EQ(a.ListRooms("a", 10, found), Status::Ok);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"room:two "}));
}

TEST_F(RoomDirectoryTest, UnreachableRedisIsReportedAndARestartedOneServesAgain) {
  RoomDirectory& a = Node("a");
  ASSERT_EQ(a.ClaimRoom("BEFORE"), Status::Ok);
  DirectorySettings nowhere;
  nowhere.port = Service::Test::FreeTcpPort();
  RoomDirectory lost(nowhere, "x");
  EXPECT_FALSE(lost.Connect());
  // Without a connection the calls answer Unavailable and not Taken or NotFound, so a caller can
  // tell an outage from a real answer.
  EXPECT_EQ(lost.ClaimRoom("QWE234"), Status::Unavailable);
  RoomLocation where;
  EXPECT_EQ(lost.Lookup("QWE234", where), Status::Unavailable);

  // Saved before the kill so that the server can come back on the port that node a was configured
  // with.
  const std::uint16_t port = redis->Port();
  redis->Kill();
  // This call runs into the dead connection. Connected is checked after it, and the node then
  // needs an explicit Connect before it can claim again.
  EXPECT_EQ(a.ClaimRoom("DURING"), Status::Unavailable);
  EXPECT_FALSE(a.Connected());
  ASSERT_TRUE(redis->Start(port));
  ASSERT_TRUE(a.Connect());
  EXPECT_EQ(a.ClaimRoom("AFTER2"), Status::Ok) << "the scripts are loaded again";
  EXPECT_EQ(a.Lookup("BEFORE", where), Status::NotFound) << "a restarted Redis starts empty";
}

}  // namespace
}  // namespace Service::Directory
