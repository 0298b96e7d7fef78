// The client's handling of each server message, fed directly: a malformed message of any kind
// is logged once under its name and changes nothing; room traffic outside a room is ignored.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "service/client/Client.h"
#include "service/protocol/Message.h"

namespace Service::Test {
namespace {

// Server messages are encoded by hand and passed straight to a client that never connects, and the
// tests then examine the warnings it logged, the callbacks it made and its room state. Each test
// begins with EnterRoom(), which feeds a welcome and a join and then empties the log, so later
// warnings belong to the test's own messages. After that a test feeds broken, repeated or badly
// timed messages and checks that the state held.
class ClientReceiveTest : public ::testing::Test {
 protected:
  ClientReceiveTest()
      : client(ClientSettings{[this](LogLevel level, std::string_view text) {
          // Lines below Warning are left out, so the exact counts in the tests are not upset by
          // informational logging.
          if (level >= LogLevel::Warning) warnings.emplace_back(text);
        }}) {
    client.Callbacks().playerEntered = [this](const PlayerInfo&) { ++callbacks; };
    client.Callbacks().unhandledRpc = [this](const CallInfo&, const ValueArray&) { ++callbacks; };
    client.Callbacks().objectInstantiated = [this](const NetObject&) { ++callbacks; };
  }
  void Feed(const MessageWriter& w) { client.HandleRawForTest(w.Data(), w.Size()); }
  void EnterRoom() {
    w.Begin(Op::Welcome).String("id").Int(16384);
    Feed(w);
    w.Begin(Op::JoinedRoom).String("R").Int(1).Int(1).Int(4).Bool(true).Bool(true).MapHeader(0);
    // The one player listed is actor 1, with the id given in the welcome, so the client is both
    // local player and master. The malformed-message test checks that these values survive.
    w.ArrayHeader(1).ArrayHeader(3).Int(1).String("me").String("id");
    Feed(w);
    ASSERT_TRUE(client.InRoom());
    warnings.clear();
  }
  // Matches the whole line, not a part of it, so a changed wording counts as 0.
  std::size_t Warned(const std::string& text) const {
    std::size_t n = 0;
    for (const auto& line : warnings) n += line == text ? 1 : 0;
    return n;
  }

  // Declared before the client, whose log handler writes here: members are built in order and
  // destroyed in reverse, so the list exists for the client's whole lifetime.
  std::vector<std::string> warnings;
  int callbacks = 0;
  Client client;
  MessageWriter w;
};

TEST_F(ClientReceiveTest, AMalformedMessageOfEveryKindIsLoggedByNameAndChangesNothing) {
  EnterRoom();
  // The faults differ in kind: a wrong type (Welcome with a number for its id), a message that
  // stops early (RoomFlagsChanged with one flag), a value out of range (Event code 300, which does
  // not fit a byte) and an array of the wrong length (Instantiated with one number where three
  // belong).
  const std::vector<std::pair<const char*, std::function<void(MessageWriter&)>>> cases = {
      {"Welcome", [](MessageWriter& m) { m.Begin(Op::Welcome).Int(5); }},
      {"Error", [](MessageWriter& m) { m.Begin(Op::Error).Int(5); }},
      {"RoomList", [](MessageWriter& m) { m.Begin(Op::RoomList).Int(3); }},
      {"JoinedRoom", [](MessageWriter& m) { m.Begin(Op::JoinedRoom).String("R").String("actor"); }},
      {"PlayerEntered", [](MessageWriter& m) { m.Begin(Op::PlayerEntered).String("two").String("n").String("u"); }},
      {"PlayerLeft", [](MessageWriter& m) { m.Begin(Op::PlayerLeft).Int(1); }},
      {"MasterChanged", [](MessageWriter& m) { m.Begin(Op::MasterChanged).String("x"); }},
      {"RoomPropsChanged", [](MessageWriter& m) { m.Begin(Op::RoomPropsChanged).Int(1).Int(2); }},
      {"RoomFlagsChanged", [](MessageWriter& m) { m.Begin(Op::RoomFlagsChanged).Bool(true); }},
      {"NicknameChanged", [](MessageWriter& m) { m.Begin(Op::NicknameChanged).Int(1).Int(2); }},
      {"RpcCall", [](MessageWriter& m) { m.Begin(Op::RpcCall).Int(1).Int(999).String("M").Int(3); }},
      {"Event", [](MessageWriter& m) { m.Begin(Op::Event).Int(1).Int(300).Nil(); }},
      {"Instantiated",
       [](MessageWriter& m) { m.Begin(Op::Instantiated).Int(1).Int(1001).Int(1).String("T").ArrayHeader(1).Int(0); }},
      {"Destroyed", [](MessageWriter& m) { m.Begin(Op::Destroyed).Nil(); }},
      {"StreamData", [](MessageWriter& m) { m.Begin(Op::StreamData).Int(1).String("t"); }},
  };
  for (const auto& [name, make] : cases) {
    warnings.clear();
    make(w);
    Feed(w);
    EXPECT_EQ(Warned("dropped a malformed " + std::string(name) + " message"), 1u) << name;
    // Together with the check above, this rules out a second warning in other words for the same
    // message.
    EXPECT_EQ(warnings.size(), 1u) << name;
  }
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(client.InRoom());
  EXPECT_EQ(client.LocalActor(), 1);
  EXPECT_EQ(client.MasterActor(), 1);
  // The list still holds the local player, although the broken PlayerLeft named actor 1.
  EXPECT_EQ(client.Players().size(), 1u);
  EXPECT_TRUE(client.RoomIsOpen());
  EXPECT_EQ(client.UserId(), "id");
  // An operation the client does not know is named as unexpected.
  warnings.clear();
  w.Begin(static_cast<Op>(120)).Int(1);
  Feed(w);
  // The expected text goes through ToString as well, so the check does not depend on how an
  // unknown number is spelled.
  EXPECT_EQ(Warned("dropped an unexpected " + std::string(ToString(static_cast<Op>(120))) + " message"), 1u);
  // Well-formed traffic still works after all of it.
  w.Begin(Op::PlayerEntered).Int(2).String("two").String("");
  Feed(w);
  w.Begin(Op::RpcCall).Int(2).Int(999).String("M").ArrayHeader(0);
  Feed(w);
  EXPECT_EQ(client.Players().size(), 2u);
  // One callback for the player who entered and one for the call, which goes to unhandledRpc
  // because no handler is registered for M.
  EXPECT_EQ(callbacks, 2);
}

TEST_F(ClientReceiveTest, AHostileServerCannotFloodTheLog) {
  EnterRoom();
  for (int i = 0; i < 1000; ++i) {
    w.Begin(Op::RpcCall).Int(1).Int(999).String("M").Int(i);  // arguments are not an array
    Feed(w);
  }
  // A burst, then nothing more until the budget refills.
  EXPECT_GE(warnings.size(), 15u);
  // A range and not an exact figure, since the budget can refill a little while the loop runs.
  EXPECT_LE(warnings.size(), 22u);
  // Taken before the summary line is written, so it counts only the malformed messages that were
  // logged. With 20 logged, the summary must report 980.
  const std::size_t logged = warnings.size();
  // Then one line says how many were left out.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  // The summary comes out of Dispatch(), after the pause has let the budget refill.
  client.Dispatch();
  ASSERT_EQ(warnings.size(), logged + 1);
  EXPECT_EQ(warnings.back(), std::to_string(1000 - logged) + " more warning lines like these were left out");
  // The budget refills: a later problem is logged again.
  w.Begin(Op::Destroyed).Nil();
  // A different kind of message from the flood, so its count starts at 0 and the expected 1 can
  // only come from this one.
  Feed(w);
  EXPECT_EQ(Warned("dropped a malformed Destroyed message"), 1u);
}

TEST_F(ClientReceiveTest, RoomTrafficOutsideARoomIsIgnoredQuietly) {
  EnterRoom();
  w.Begin(Op::LeftRoom);
  Feed(w);
  ASSERT_FALSE(client.InRoom());
  // Drops whatever leaving may have logged, so the final check covers just the four messages that
  // follow.
  warnings.clear();
  w.Begin(Op::PlayerEntered).Int(2).String("two").String("");
  Feed(w);
  w.Begin(Op::RpcCall).Int(2).Int(999).String("M").ArrayHeader(0);
  Feed(w);
  w.Begin(Op::Instantiated).Int(2).Int(2001).Int(1).String("T");
  // Complete this time, with three floats and then four, so it is ignored for arriving outside a
  // room and not for its form.
  w.ArrayHeader(3).Float(0).Float(0).Float(0).ArrayHeader(4).Float(0).Float(0).Float(0).Float(1).Int(0).Nil();
  Feed(w);
  w.Begin(Op::MasterChanged).Int(2);
  Feed(w);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(callbacks, 0);
  // Leaving emptied the player list, and the late PlayerEntered must not put anyone back in it.
  EXPECT_TRUE(client.Players().empty());
  EXPECT_TRUE(client.Objects().empty());
}

}  // namespace
}  // namespace Service::Test
