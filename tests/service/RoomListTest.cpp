// The lobby's room list always reaches every browser, however many rooms list however much (within
// what a room may list), each message within the advertised limit; what a room may list is bounded.
#include "ServiceFixture.h"

namespace Service::Test {
namespace {

class RoomListTest : public ServiceTest {};

TEST_F(RoomListTest, ALongListGoesOutInPagesWithinTheMessageLimit) {
  ServerSettings s;
  s.maxMessageBytes = 2048;  // the transport takes up to 4096: a one-message list of 10 KB never arrived
  s.maxConnectionsPerAddress = 0;
  StartServer(s);
  TestClient& early = Connect("Early");  // in the lobby before the rooms: sees pushes
  RawPeer& raw = Raw("RawBrowser");
  MessageWriter w;
  w.Begin(Op::JoinLobby).String("NC");
  raw.Send(w);
  constexpr int kRooms = 20;
  for (int i = 0; i < kRooms; ++i) {
    RoomOptions o;
    // Each lists all it may (about 480 of 512 bytes) beside a bulky unlisted property.
    o.props = {{"lg", i}, {"blurb", std::string(470, static_cast<char>('a' + i % 26))}, {"big", std::string(900, 'z')}};
    o.lobbyProps = {"lg", "blurb"};
    CreateRoom("Host" + std::to_string(i), "PAGE" + std::to_string(10 + i), o);
  }
  TestClient& late = Connect("Late");  // joins the lobby after: gets the list in its answer
  for (TestClient* browser : {&early, &late}) {
    ASSERT_TRUE(PumpUntil([&] { return browser->client.RoomList().size() == kRooms; }, 3000))
        << "a browser got " << browser->client.RoomList().size() << " rooms";
    for (int i = 0; i < kRooms; ++i) {
      const RoomInfo& info = browser->client.RoomList()[static_cast<std::size_t>(i)];
      EXPECT_EQ(info.name, "PAGE" + std::to_string(10 + i));  // oldest first, across pages
      EXPECT_EQ(info.props.size(), 2u);
      EXPECT_EQ(info.props.at("blurb").AsString().size(), 470u);
    }
  }
  // The raw browser sees the pages themselves: several, each within the limit.
  ASSERT_TRUE(PumpUntil([&] { return raw.Count(Op::RoomList) >= 5; }));
  for (const RawMessage& m : raw.received)
    if (m.op == Op::RoomList) {
      EXPECT_LE(m.bytes.size(), s.maxMessageBytes);
    }
  // Pages of one list arrive together and the last says so: the last message ends the newest list.
  const RawMessage* last = nullptr;
  for (const RawMessage& m : raw.received)
    if (m.op == Op::RoomList) last = &m;
  MessageReader r;
  r.Reset(last->bytes.data(), last->bytes.size());
  Op op{};
  msgpack::object rooms;
  std::int64_t page = 0, pages = 0;
  ASSERT_TRUE(r.ReadOp(op) && r.Next(rooms) && r.Int(page) && r.Int(pages));
  EXPECT_GE(pages, 5);
  EXPECT_EQ(page, pages - 1);
}

TEST_F(RoomListTest, WhatARoomListsIsBounded) {
  ServerSettings s;
  s.maxListedPropsBytes = 300;
  StartServer(s);
  TestClient& watcher = Connect("Watcher");
  struct Case {
    const char* what;
    ValueMap props;
    std::vector<std::string> listed;
    bool created;
  };
  const std::vector<Case> cases = {
      {"a large listed value", {{"blurb", std::string(400, 'x')}}, {"blurb"}, false},
      {"a large unlisted value", {{"blurb", std::string(400, 'x')}}, {}, true},
      {"many listed names", {}, std::vector<std::string>(10, std::string(40, 'k')), false},
      {"a small listing", {{"lg", 3}, {"blurb", std::string(200, 'x')}}, {"lg", "blurb"}, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    TestClient& host = Connect("Host" + std::to_string(n));
    RoomOptions o;
    o.props = c.props;
    o.lobbyProps = c.listed;
    ASSERT_TRUE(host.client.CreateRoom("BOUND" + std::to_string(n++), o));
    ASSERT_TRUE(PumpUntil([&] { return host.client.InRoom() || host.rec.Count("createRoomFailed") > 0; })) << c.what;
    EXPECT_EQ(host.client.InRoom(), c.created) << c.what;
    if (!c.created) {
      EXPECT_TRUE(host.rec.Saw("createRoomFailed PropertiesTooLarge")) << c.what;
    }
  }
  // Growing a listed value past the bound is refused, and the list keeps the old value.
  TestClient& host = *clients.back();
  ASSERT_TRUE(host.client.InRoom());
  ASSERT_TRUE(host.client.SetRoomProperties({{"blurb", std::string(290, 'y')}}));
  ASSERT_TRUE(PumpUntil([&] { return host.rec.SawError(Op::SetRoomProps, ErrorCode::PropertiesTooLarge); }));
  ASSERT_TRUE(PumpUntil([&] { return watcher.client.RoomList().size() == 2; }));
  for (const RoomInfo& info : watcher.client.RoomList())
    if (info.props.count("blurb")) {
      EXPECT_EQ(info.props.at("blurb").AsString(), std::string(200, 'x'));
    }
  // An unlisted key may still grow.
  ASSERT_TRUE(host.client.SetRoomProperties({{"notes", std::string(1000, 'n')}}));
  ASSERT_TRUE(PumpUntil([&] { return host.rec.Count("props") >= 1; }));
}

}  // namespace
}  // namespace Service::Test
