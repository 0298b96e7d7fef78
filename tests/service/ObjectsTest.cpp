// Networked objects: instantiation, view ids, destruction rights, late joiners, streaming.
#include <cmath>

#include "ServiceFixture.h"

namespace Service::Test {
namespace {

// Ann creates the room and so is actor 1 and its master, and Bob joins as actor 2. The expected
// view ids rest on that order: 1001 is Ann's first object, 2001 is Bob's.
class ObjectsTest : public ServiceTest {
 protected:
  void SetUp() override { StartServer(); }
  // Tests call this themselves because the cleanup setting varies. Both pointers refer to clients
  // held by the fixture, so they dangle once `clients` is cleared, until this runs again.
  void Enter(bool cleanup) {
    RoomOptions o;
    o.cleanupCacheOnLeave = cleanup;
    a = &CreateRoom("Ann", "OBJS22", o);
    b = &JoinRoom("Bob", "OBJS22");
  }
  TestClient* a = nullptr;
  TestClient* b = nullptr;
};

TEST_F(ObjectsTest, InstantiateAssignsViewIdsByOwnerAndEveryoneSeesTheObject) {
  Enter(false);
  const std::int64_t request = a->client.Instantiate("Character", {1, 2, 3}, {0, 0, 0, 1}, 0, ValueArray{7});
  ASSERT_GT(request, 0);
  a->client.Instantiate("Character", {}, {}, 1);
  b->client.Instantiate("Character", {}, {});
  // The lookups below depend on this wait, as some dereference FindObject without a null check. A
  // view id is the owner's actor number times 1000 plus a per-owner count: Ann's two objects
  // become 1001 and 1002, Bob's becomes 2001.
  ASSERT_TRUE(PumpUntil([&] { return a->client.Objects().size() == 3 && b->client.Objects().size() == 3; }));
  const NetObject* first = b->client.FindObject(1001);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->owner, 1);
  EXPECT_EQ(first->templateName, "Character");
  EXPECT_FLOAT_EQ(first->position.y, 2.0f);
  EXPECT_EQ(first->data[0].AsInt(), 7);
  EXPECT_FALSE(first->isMine);
  EXPECT_TRUE(a->client.FindObject(1001)->isMine);
  // Instantiate returns a request id, not a view id; the owner's copy carries it, which links the
  // object to the call.
  EXPECT_EQ(a->client.FindObject(1001)->requestId, request);
  EXPECT_NE(a->client.FindObject(1002), nullptr);
  EXPECT_EQ(a->client.FindObject(1002)->group, 1);
  EXPECT_NE(a->client.FindObject(2001), nullptr);
}

TEST_F(ObjectsTest, OnlyTheOwnerOrTheMasterDestroysAndLateJoinersSeeWhatIsLeft) {
  Enter(false);
  a->client.Instantiate("Character", {}, {});
  b->client.Instantiate("Character", {}, {});
  b->client.Instantiate("Body", {}, {});
  ASSERT_TRUE(PumpUntil([&] { return a->client.Objects().size() == 3; }));
  // True means only that the request was accepted locally. The server decides on ownership, and
  // its refusal comes back later as an error.
  ASSERT_TRUE(b->client.Destroy(1001));  // Bob neither owns it nor is master
  ASSERT_TRUE(PumpUntil([&] { return b->rec.SawError(Op::Destroy, ErrorCode::NotOwner); }));
  EXPECT_NE(a->client.FindObject(1001), nullptr);
  ASSERT_TRUE(a->client.Destroy(2002));  // the master may
  ASSERT_TRUE(PumpUntil([&] { return b->rec.Saw("destroyed 2002") && a->rec.Saw("destroyed 2002"); }));
  ASSERT_TRUE(b->client.Destroy(999999));
  ASSERT_TRUE(PumpUntil([&] { return b->rec.SawError(Op::Destroy, ErrorCode::ObjectNotFound); }));

  TestClient& c = JoinRoom("Cid", "OBJS22");
  ASSERT_TRUE(PumpUntil([&] { return c.client.Objects().size() == 2; }));
  EXPECT_NE(c.client.FindObject(1001), nullptr);
  EXPECT_NE(c.client.FindObject(2001), nullptr);
  EXPECT_EQ(c.client.FindObject(2002), nullptr);
}

TEST_F(ObjectsTest, DestroyPlayerObjectsIsForThePlayerOrTheMaster) {
  Enter(false);
  b->client.Instantiate("Character", {}, {});
  b->client.Instantiate("Body", {}, {});
  a->client.Instantiate("Character", {}, {});
  ASSERT_TRUE(PumpUntil([&] { return b->client.Objects().size() == 3; }));
  EXPECT_FALSE(b->client.DestroyPlayerObjects(1));  // left to the master, refused locally
  ASSERT_TRUE(a->client.DestroyPlayerObjects(2));
  ASSERT_TRUE(PumpUntil([&] { return b->client.Objects().size() == 1 && a->client.Objects().size() == 1; }));
  EXPECT_NE(b->client.FindObject(1001), nullptr);
}

TEST_F(ObjectsTest, ALeaversObjectsStayOnlyWhenTheRoomKeepsThem) {
  for (bool cleanup : {false, true}) {
    clients.clear();
    Enter(cleanup);
    b->client.Instantiate("Character", {}, {});
    ASSERT_TRUE(PumpUntil([&] { return a->client.Objects().size() == 1; }));
    b->client.LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return a->rec.Saw("playerLeft 2"); }));
    // The departure may be reported before the objects are removed. The extra pumping lets a
    // removal arrive, or lets an unwanted one show when the room keeps its objects.
    PumpFor(30);
    EXPECT_EQ(a->client.Objects().size(), cleanup ? 0u : 1u) << "cleanup " << cleanup;
    EXPECT_EQ(a->rec.Saw("destroyed 2001"), cleanup);
    // Ann is the last member, and her leaving frees the name OBJS22 for the second pass, which
    // creates the room again and expects view id 2001 once more.
    a->client.LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return !a->client.InRoom(); }));
  }
}

TEST_F(ObjectsTest, StreamedStateReachesOthersAndIsInterpolated) {
  Enter(false);
  a->client.Instantiate("Character", {0, 0, 0}, {});
  ASSERT_TRUE(PumpUntil([&] { return b->client.FindObject(1001) && a->client.FindObject(1001); }));
  EXPECT_FALSE(b->client.SetLocalState(1001, {}));  // not Bob's to stream
  a->client.SetStreamRate(30);
  TransformState s;
  s.animCount = 2;
  s.anim[1] = 1.0f;  // e.g. "Move"
  float x = 0;
  TransformState seen;
  float lastSeen = -1, maxStep = 0;
  int distinct = 0;
  const bool reached = PumpUntil(
      [&] {
        // Each evaluation moves Ann's copy by 0.02 and samples Bob's, so 5.0 takes about 250
        // evaluations. After that the same state is set again until Bob's copy catches up.
        x = std::min(x + 0.02f, 5.0f);
        s.position.x = x;
        a->client.SetLocalState(1001, s);
        if (b->client.GetRemoteState(1001, seen)) {
          if (seen.position.x != lastSeen) {
            // The first sample is left out of maxStep, since lastSeen is still -1 and there is no
            // earlier position to measure from.
            if (lastSeen >= 0) maxStep = std::max(maxStep, seen.position.x - lastSeen);
            lastSeen = seen.position.x;
            ++distinct;
          }
        }
        return seen.position.x >= 4.999f;
      },
      6000);
  ASSERT_TRUE(reached) << "remote copy stopped at " << seen.position.x;
  EXPECT_FLOAT_EQ(seen.anim[1], 1.0f);
  EXPECT_EQ(seen.animCount, 2);
  // Interpolated: many more distinct positions than datagrams would give by themselves, and no
  // step larger than a few datagrams' worth of movement.
  EXPECT_GT(distinct, 20);
  EXPECT_LT(maxStep, 1.0f);
  TransformState own;
  // For the owner's own object this call gives the position last set, the clamped 5.0.
  ASSERT_TRUE(a->client.GetRemoteState(1001, own));
  EXPECT_FLOAT_EQ(own.position.x, 5.0f);
}

}  // namespace
}  // namespace Service::Test
