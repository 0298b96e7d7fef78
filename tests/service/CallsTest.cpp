// Calls on networked views and raised events: target sets, local runs, ordering, the room cache.
#include "ServiceFixture.h"

namespace Service::Test {
namespace {

// Three clients share one room, and each test sends calls or events from some of them, pumps until
// the expected lines turn up in the recorders, then compares what each recorder holds. Join order
// matters: Ann, Bob and Cid become actors 1, 2 and 3, and the target numbers and expected lines
// rely on it. The room is created with cleanup switched off, so cached calls outlive their sender.
// The second fixture starts only a server, which lets its test create a room with the default
// options instead.
class CallsTest : public ServiceTest {
 protected:
  void SetUp() override {
    StartServer();
    RoomOptions o;
    o.cleanupCacheOnLeave = false;
    a = &CreateRoom("Ann", "CALLS2", o);
    b = &JoinRoom("Bob", "CALLS2");
    c = &JoinRoom("Cid", "CALLS2");
    // Ann and Bob were in the room before Cid and have to learn of him from the server, so the
    // wait is on their player lists.
    ASSERT_TRUE(PumpUntil([&] { return a->client.Players().size() == 3 && b->client.Players().size() == 3; }));
  }
  TestClient* a = nullptr;
  TestClient* b = nullptr;
  TestClient* c = nullptr;
};

TEST_F(CallsTest, EveryTargetSetReachesExactlyItsReceivers) {
  struct Case {
    const char* name;
    RpcTarget target;
    int from;       // 0 = Ann (master), 1 = Bob, 2 = Cid
    int toActor;    // for Player
    bool got[3];    // Ann, Bob, Cid
    bool localRun;  // the sender's copy ran before Rpc() returned
  };
  // Keep All ahead of AllBuffered and OnePlayer ahead of OnePlayerSelf: lines are counted by how
  // they begin, so "rpc TAll" could also count a later "rpc TAllBuffered". In OnePlayer, Ann
  // targets actor 3, which is Cid at index 2; in OnePlayerSelf, Bob targets actor 2, himself, and
  // so expects the run inside Rpc().
  const Case cases[] = {
      {"All", RpcTarget::All, 1, 0, {true, true, true}, true},
      {"Others", RpcTarget::Others, 1, 0, {true, false, true}, false},
      {"MasterFromOther", RpcTarget::MasterClient, 1, 0, {true, false, false}, false},
      {"MasterFromMaster", RpcTarget::MasterClient, 0, 0, {true, false, false}, true},
      {"AllBuffered", RpcTarget::AllBuffered, 2, 0, {true, true, true}, true},
      {"ViaServer", RpcTarget::AllBufferedViaServer, 1, 0, {true, true, true}, false},
      {"OnePlayer", RpcTarget::Player, 0, 3, {false, false, true}, false},
      {"OnePlayerSelf", RpcTarget::Player, 1, 2, {false, true, false}, true},
  };
  TestClient* all[3] = {a, b, c};
  for (const Case& k : cases) {
    TestClient& sender = *all[k.from];
    // A method name per case, such as TOthers, keeps lines recorded for earlier cases out of this
    // one's counts.
    const std::string method = std::string("T") + k.name;
    const std::size_t before = sender.rec.Count("rpc " + method);
    ASSERT_TRUE(sender.client.Rpc(999, method, k.target, {7, "x"}, k.toActor)) << k.name;
    // Nothing has been pumped since the send, so a new line here can only be the sender's own
    // copy, run inside Rpc().
    EXPECT_EQ(sender.rec.Count("rpc " + method) - before, k.localRun ? 1u : 0u) << k.name << ": local run";
    // The result is left unchecked on purpose of the counts below: after a timeout some expected
    // count is still 0, and the failure there names the case and the client.
    PumpUntil([&] {
      for (int i = 0; i < 3; ++i)
        if (k.got[i] && all[i]->rec.Count("rpc " + method) == 0) return false;
      return true;
    });
    PumpFor(40);  // anything extra would arrive by now
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(all[i]->rec.Count("rpc " + method), k.got[i] ? 1u : 0u) << k.name << " at client " << i;
  }
  // The sender is stamped by the server: Bob is actor 2 wherever his call arrives.
  EXPECT_TRUE(c->rec.Saw("rpc TAll on 999 from 2 [7,\"x\"]"));
  // Bob's copy ran inside Rpc(), which his recorder marks with the word local; the line Cid
  // received has no such mark.
  EXPECT_TRUE(b->rec.Saw("rpc TAll on 999 from 2 local [7,\"x\"]"));
}

TEST_F(CallsTest, ViaServerCallsRunOnTheSenderOnlyWhenRelayedInOneOrderForAll) {
  for (int i = 0; i < 20; ++i) {
    // The first argument names the sender and the second its position, so each of the 40 lines is
    // distinct and a swap of any two would show.
    ASSERT_TRUE(a->client.Rpc(999, "Chat", RpcTarget::AllBufferedViaServer, {1, i}));
    ASSERT_TRUE(b->client.Rpc(999, "Chat", RpcTarget::AllBufferedViaServer, {2, i}));
  }
  EXPECT_EQ(a->rec.Count("rpc Chat"), 0u);  // not run locally
  ASSERT_TRUE(PumpUntil([&] {
    return a->rec.Count("rpc Chat") == 40 && b->rec.Count("rpc Chat") == 40 && c->rec.Count("rpc Chat") == 40;
  }));
  // Lines are kept whole, with sender and arguments, so comparing two lists checks content and
  // order together.
  auto chats = [](const Recorder& r) {
    std::vector<std::string> out;
    for (const auto& l : r.lines)
      if (l.rfind("rpc Chat", 0) == 0) out.push_back(l);
    return out;
  };
  // Cid sent none of these calls, so his list is the reference that both senders have to match.
  EXPECT_EQ(chats(a->rec), chats(c->rec));
  EXPECT_EQ(chats(b->rec), chats(c->rec));
}

TEST_F(CallsTest, LateJoinerGetsBufferedCallsAndCachedEventsInSendingOrderBeforeNewerTraffic) {
  for (int i = 0; i < 5; ++i) {
    a->client.Rpc(999, "SetGameLobbyColor", RpcTarget::AllBuffered, {i + 1, i});
    b->client.Rpc(999, "ReceiveChatMessage", RpcTarget::AllBufferedViaServer, {2, "msg" + std::to_string(i), false});
    // Raised between the third and fourth pair of calls, so the replay has to keep one order
    // across calls and events, not one order for each kind.
    if (i == 2)
      c->client.RaiseEvent(69, ValueArray{0, 0, Bytes{16}}, EventReceivers::All, EventCaching::AddToRoomCache);
  }
  a->client.Rpc(999, "NotBuffered", RpcTarget::Others, {});
  c->client.RaiseEvent(70, Value(1), EventReceivers::All, EventCaching::DoNotCache);
  // Every client flushes its sends at its own next Dispatch(), so wait for all of it.
  ASSERT_TRUE(PumpUntil([&] {
    // NotBuffered must have been relayed before Dan joins; if it were still on its way, he could
    // receive it live and the zero count at the end would fail.
    return c->rec.Count("rpc ReceiveChatMessage") == 5 && c->rec.Count("rpc NotBuffered") == 1 &&
           c->rec.Count("rpc SetGameLobbyColor") == 5 && c->rec.Count("event 69") == 1;
  }));
  // What Cid saw of the buffered traffic, in server order, is what a newcomer must replay.
  std::vector<std::string> expected;
  // Cid sends none of the buffered calls, so none of them is a local run in his recorder. Ann's
  // would not do: her SetGameLobbyColor calls run as she sends them, ahead of the server's order.
  for (const auto& l : c->rec.lines)
    if ((l.rfind("rpc SetGame", 0) == 0 || l.rfind("rpc ReceiveChat", 0) == 0 || l.rfind("event 69", 0) == 0))
      expected.push_back(l);

  TestClient& d = JoinRoom("Dan", "CALLS2");
  // Sent once Dan is in the room, this call marks the end of the replay: when it arrives, the
  // cached traffic must already be there.
  a->client.Rpc(999, "Newer", RpcTarget::Others, {});
  ASSERT_TRUE(PumpUntil([&] { return d.rec.Count("rpc Newer") == 1; }));
  std::vector<std::string> replay;
  bool newerSeen = false;
  for (const auto& l : d.rec.lines) {
    if (l.rfind("rpc Newer", 0) == 0) newerSeen = true;
    if (l.rfind("rpc SetGame", 0) == 0 || l.rfind("rpc ReceiveChat", 0) == 0 || l.rfind("event 69", 0) == 0) {
      EXPECT_FALSE(newerSeen) << "cached traffic after newer traffic: " << l;
      replay.push_back(l);
    }
  }
  // Whole lines are compared, so a lost, repeated or reordered entry fails, as does one with
  // another sender or other arguments.
  EXPECT_EQ(replay, expected);
  EXPECT_EQ(d.rec.Count("rpc NotBuffered"), 0u);
  EXPECT_EQ(d.rec.Count("event 70"), 0u);
  // The original senders are named also when delivered from the cache.
  EXPECT_TRUE(d.rec.Saw("rpc SetGameLobbyColor on 999 from 1 [1,0]"));
  // The recorder prints the length of a byte array, not its content: Bytes{16} is one byte and
  // shows as bytes(1).
  EXPECT_TRUE(d.rec.Saw("event 69 from 3 [0,0,bytes(1)]"));
}

TEST_F(CallsTest, EventReceiversAndSenderStamp) {
  struct Case {
    EventReceivers receivers;
    // An int, because a std::uint8_t streamed into the failure text would print as a character
    // instead of a number.
    int code;
    bool got[3];
  };
  const Case cases[] = {
      {EventReceivers::Others, 10, {false, true, true}},
      {EventReceivers::All, 11, {true, true, true}},
      {EventReceivers::MasterClient, 12, {true, false, false}},
  };
  TestClient* all[3] = {a, b, c};
  for (const Case& k : cases) {
    ASSERT_TRUE(a->client.RaiseEvent(static_cast<std::uint8_t>(k.code), Value("d"), k.receivers));
    // The expected line includes the sender, so a receiver that got the event under another actor
    // number fails too. Ann is both sender and master, which is why MasterClient brings the event
    // back to her.
    const std::string line = "event " + std::to_string(k.code) + " from 1 \"d\"";
    PumpUntil([&] {
      for (int i = 0; i < 3; ++i)
        if (k.got[i] && !all[i]->rec.Saw(line)) return false;
      return true;
    });
    // The loop above waits just for the wanted copies; this gives an unwanted one time to appear
    // before the false entries are checked.
    PumpFor(40);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(all[i]->rec.Saw(line), k.got[i]) << k.code << " at client " << i;
  }
}

TEST_F(CallsTest, LeaversCachedCallsStayWhenTheRoomKeepsThem) {
  c->client.Rpc(999, "SetGameLobbyColor", RpcTarget::AllBuffered, {3, 2});
  // Ann having the call shows that the server handled it before Cid leaves.
  ASSERT_TRUE(PumpUntil([&] { return a->rec.Count("rpc SetGameLobbyColor") == 1; }));
  c->client.LeaveRoom();
  ASSERT_TRUE(PumpUntil([&] { return a->rec.Saw("playerLeft 3"); }));
  TestClient& d = JoinRoom("Dan", "CALLS2");
  ASSERT_TRUE(PumpUntil([&] { return d.rec.Count("rpc SetGameLobbyColor") == 1; }));
  // Actor numbers are not reused: Cid's 3 is free again, yet Dan gets 4.
  EXPECT_EQ(d.client.LocalActor(), 4);
}

class CallsCleanupTest : public ServiceTest {
 protected:
  void SetUp() override { StartServer(); }
};

TEST_F(CallsCleanupTest, LeaversCachedCallsGoWhenTheRoomCleansUp) {
  TestClient& a = CreateRoom("Ann", "CLEAN2");  // default options clean up
  TestClient& b = JoinRoom("Bob", "CLEAN2");
  b.client.Rpc(999, "Buffered", RpcTarget::AllBuffered, {});
  ASSERT_TRUE(PumpUntil([&] { return a.rec.Count("rpc Buffered") == 1; }));
  b.client.LeaveRoom();
  ASSERT_TRUE(PumpUntil([&] { return a.rec.Saw("playerLeft 2"); }));
  TestClient& c = JoinRoom("Cid", "CLEAN2");
  // The absence of a call can't be waited for, so a later call stands in: cached traffic comes
  // before newer traffic, and once Marker is here Buffered would have been too.
  a.client.Rpc(999, "Marker", RpcTarget::Others, {});
  ASSERT_TRUE(PumpUntil([&] { return c.rec.Count("rpc Marker") == 1; }));
  EXPECT_EQ(c.rec.Count("rpc Buffered"), 0u);
}

TEST_F(CallsTest, OneTurnsMessagesForAClientShareDatagrams) {
  RawPeer& r = Raw("Counter", "CALLS2");
  PumpFor(100);  // joins, cache and pings settle
  // This resets the messages counted by Count() but not the datagram counter, hence the
  // subtraction of the earlier figure below.
  r.received.clear();
  const std::uint32_t before = r.DatagramsReceived();
  // One frame of 20 calls: the client flushes them together, the server handles them in one turn.
  for (int i = 0; i < 20; ++i) a->client.Rpc(999, "Burst", RpcTarget::Others, {i});
  ASSERT_TRUE(PumpUntil([&] { return r.Count(Op::RpcCall) == 20; }));
  const std::uint32_t datagrams = r.DatagramsReceived() - before;
  // One datagram for each message would make at least 20, so a limit of 4 still proves bundling
  // while leaving some slack.
  EXPECT_LE(datagrams, 4u) << "20 messages arrived in " << datagrams << " datagrams";
}

TEST_F(CallsTest, RegisteredHandlersGetTypedArgumentsAndMayUnregisterThemselves) {
  int calls = 0;
  std::uint8_t colour = 0;
  std::int32_t owner = 0;
  b->client.RegisterRpc("RequestGameLobbyColor", [&](const CallInfo& info, const ValueArray& args) {
    ++calls;
    EXPECT_EQ(info.sender, 1);
    EXPECT_EQ(info.viewId, 999);
    EXPECT_TRUE(Value(args)[0].TryGetInt32(owner));
    EXPECT_TRUE(Value(args)[1].TryGetByte(colour));
    // The failed read must also leave colour alone; the check for 5 at the end depends on it.
    EXPECT_FALSE(Value(args)[2].TryGetByte(colour));  // missing argument: soft failure
    // Unregistering from inside the running handler is the case under test. The second call, with
    // colour 6, then finds no handler.
    b->client.UnregisterRpc("RequestGameLobbyColor");
  });
  a->client.Rpc(999, "RequestGameLobbyColor", RpcTarget::Others, {1, std::uint8_t{5}});
  a->client.Rpc(999, "RequestGameLobbyColor", RpcTarget::Others, {1, std::uint8_t{6}});
  // Only calls without a handler reach the recorder, so this one line is the second call, and
  // calls stays at 1.
  ASSERT_TRUE(PumpUntil([&] { return b->rec.Count("rpc RequestGameLobbyColor") == 1; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(owner, 1);
  EXPECT_EQ(colour, 5);
}

}  // namespace
}  // namespace Service::Test
