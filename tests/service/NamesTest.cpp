// Names other players see come out of the server as printable UTF-8: control characters are
// stripped, anything that is not UTF-8 is refused.
#include "ServiceFixture.h"

namespace Service::Test {
namespace {

class NamesTest : public ServiceTest {
 protected:
  void SetUp() override { StartServer(); }

  std::string NicknameOf(TestClient& viewer, int actor) {
    for (const PlayerInfo& p : viewer.client.Players())
      if (p.actor == actor) return p.nickname;
    return "(absent)";
  }
};

TEST_F(NamesTest, NicknamesLoseTheirControlCharacters) {
  TestClient& a = CreateRoom("Ann", "NAMES1");
  struct Case {
    std::string sent, shown;
  };
  const Case cases[] = {
      {"Eve\n00:00Z info forged", "Eve00:00Z info forged"},
      {"\x1b[31mRed\x7f", "[31mRed"},
      {"Tab\tCr\rNul" + std::string(1, '\0'), "TabCrNul"},
      {"C1\xc2\x85", "C1"},  // U+0085, the next-line control
      {"Zo\xc3\xab \xf0\x9f\x9a\x80", "Zo\xc3\xab \xf0\x9f\x9a\x80"},
  };
  int actor = 1;
  for (const Case& c : cases) {
    RawPeer& r = Raw(c.sent, "NAMES1");
    ++actor;
    ASSERT_TRUE(PumpUntil([&] { return NicknameOf(a, actor) != "(absent)"; })) << c.shown;
    EXPECT_EQ(NicknameOf(a, actor), c.shown);
    // A renaming is cleaned the same way.
    MessageWriter w;
    w.Begin(Op::SetNickname).String("Re" + c.sent);
    r.Send(w);
    ASSERT_TRUE(PumpUntil([&] { return a.rec.Saw("nickname " + std::to_string(actor) + " Re" + c.shown); })) << c.shown;
  }
}

TEST_F(NamesTest, NamesThatAreNotUtf8AreRefused) {
  const std::string bad[] = {"\xff", "Ann\xe2\x82", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80x"};
  TestClient& a = CreateRoom("Ann", "NAMES2");
  for (const std::string& name : bad) {
    // In the hello: no welcome, the connection is dropped.
    raws.push_back(std::make_unique<RawPeer>(server.Port()));
    RawPeer& stranger = *raws.back();
    ASSERT_TRUE(PumpUntil([&] { return stranger.connected; }));
    stranger.Hello(name);
    ASSERT_TRUE(PumpUntil([&] { return stranger.disconnected; }));
    EXPECT_EQ(stranger.cause, DisconnectCause::ProtocolViolation);
    EXPECT_EQ(stranger.Count(Op::Welcome), 0u);
    // As a new nickname, or as a room name: refused, nothing changes.
    a.client.SetNickname(name);
    ASSERT_TRUE(PumpUntil([&] { return a.rec.SawError(Op::SetNickname, ErrorCode::InvalidArgument); }));
    a.rec.errors.clear();
  }
  EXPECT_EQ(NicknameOf(a, 1), "Ann");
  TestClient& b = Connect("Bob");
  for (const std::string& name : bad) {
    b.rec.lines.clear();
    b.client.CreateRoom(name, {});
    ASSERT_TRUE(PumpUntil([&] { return b.rec.Saw("createRoomFailed InvalidArgument"); }));
    b.client.JoinLobby("NC");
    ASSERT_TRUE(PumpUntil([&] { return b.client.InLobby(); }));
  }
}

TEST_F(NamesTest, RoomNamesLoseTheirControlCharacters) {
  TestClient& a = CreateRoom("Ann", "AB\nCD");
  EXPECT_EQ(a.client.RoomName(), "ABCD");
  TestClient& b = JoinRoom("Bob", "AB\tCD");  // looked up the same way
  EXPECT_EQ(b.client.RoomName(), "ABCD");
  TestClient& c = Connect("Cid");
  c.client.CreateRoom("\n\x1b", {});  // nothing printable left
  ASSERT_TRUE(PumpUntil([&] { return c.rec.Saw("createRoomFailed InvalidArgument"); }));
}

}  // namespace
}  // namespace Service::Test
