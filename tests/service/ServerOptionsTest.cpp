/*
 * Checks how command-line arguments become server settings and how log text is escaped.
 * ParseServerOptions takes a vector of strings, fills a ServerOptions and returns false with a
 * message in its error argument when it refuses. The first two tests cover its accepting and
 * refusing sides. The last two feed control characters to JsonEscape and TextEscape, then send the
 * same messages through a ServerLogWriter into a temporary file and count the lines that come out.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "service/server/LogSinks.h"
#include "service/server/ServerOptions.h"

namespace Service {
namespace {

// Parses one long argument list and then reads back the field behind each flag. A new limit needs
// an entry in the list and an expectation below, or its flag goes untested.
TEST(ServerOptionsTest, EveryLimitHasAFlag) {
  ServerOptions o;
  std::string error;
  // Two spellings are mixed on purpose: "--port=7777" carries its value in the same element, while
  // the other flags take the following element. The order of flags differs from the order of the
  // expectations, since position has no meaning.
  const std::vector<std::string> args = {"--bind",
                                         "0.0.0.0",
                                         "--port=7777",
                                         "--max-peers",
                                         "100",
                                         "--max-rooms",
                                         "5",
                                         "--max-players-per-room",
                                         "12",
                                         "--max-message-bytes",
                                         "2048",
                                         "--messages-per-second",
                                         "30.5",
                                         "--message-burst",
                                         "60",
                                         "--max-cache-entries",
                                         "7",
                                         "--max-cache-bytes",
                                         "9000",
                                         "--max-objects-per-room",
                                         "11",
                                         "--max-nickname-length",
                                         "16",
                                         "--max-name-length",
                                         "24",
                                         "--max-string-length",
                                         "300",
                                         "--max-room-props-bytes",
                                         "400",
                                         "--max-room-list-entries",
                                         "50",
                                         "--max-stream-entries",
                                         "8",
                                         "--max-queued-bytes",
                                         "65536",
                                         "--hello-timeout-ms",
                                         "900",
                                         "--peer-timeout-ms",
                                         "4000",
                                         "--room-list-interval-ms",
                                         "250",
                                         "--max-remembered-user-ids",
                                         "10",
                                         "--tick-ms",
                                         "2",
                                         "--log-level",
                                         "warning",
                                         "--log-json",
                                         "/tmp/x.json",
                                         "--app-id",
                                         "game",
                                         "--app-version",
                                         "3",
                                         "--max-cache-entries-per-actor",
                                         "6",
                                         "--max-cache-bytes-per-actor",
                                         "5000",
                                         "--max-lobbies",
                                         "9",
                                         "--max-connections-per-address",
                                         "4",
                                         "--handshake-timeout-ms",
                                         "700",
                                         "--messages-per-second-per-address",
                                         "300",
                                         "--datagrams-per-second-per-address",
                                         "0"};
  // An assertion, because after a failed parse the comparisons below would only report noise. The
  // streamed error names the reason.
  ASSERT_TRUE(ParseServerOptions(args, o, error)) << error;
  const ServerSettings& s = o.settings;
  EXPECT_EQ(s.bindAddress, "0.0.0.0");
  EXPECT_EQ(s.port, 7777);
  EXPECT_EQ(s.maxPeers, 100u);
  EXPECT_EQ(s.maxRooms, 5u);
  EXPECT_EQ(s.maxPlayersPerRoom, 12);
  EXPECT_EQ(s.maxMessageBytes, 2048u);
  // The fraction shows that this rate is read as a floating-point number; an integer parser would
  // stop at the dot.
  EXPECT_DOUBLE_EQ(s.messagesPerSecond, 30.5);
  EXPECT_DOUBLE_EQ(s.messageBurst, 60);
  EXPECT_EQ(s.maxCacheEntries, 7u);
  EXPECT_EQ(s.maxCacheBytes, 9000u);
  EXPECT_EQ(s.maxCacheEntriesPerActor, 6u);
  EXPECT_EQ(s.maxCacheBytesPerActor, 5000u);
  EXPECT_EQ(s.maxObjectsPerRoom, 11u);
  EXPECT_EQ(s.maxNicknameLength, 16u);
  EXPECT_EQ(s.maxNameLength, 24u);
  EXPECT_EQ(s.maxStringLength, 300u);
  EXPECT_EQ(s.maxRoomPropsBytes, 400u);
  EXPECT_EQ(s.maxRoomListEntries, 50u);
  EXPECT_EQ(s.maxLobbies, 9u);
  EXPECT_EQ(s.maxConnectionsPerAddress, 4u);
  EXPECT_EQ(s.handshakeTimeoutMs, 700u);
  EXPECT_DOUBLE_EQ(s.messagesPerSecondPerAddress, 300);
  // Zero is an accepted value for this rate, unlike "--max-peers 0", which the next test expects
  // to be refused.
  EXPECT_DOUBLE_EQ(s.datagramsPerSecondPerAddress, 0);
  EXPECT_EQ(s.maxStreamEntries, 8u);
  EXPECT_EQ(s.maxQueuedBytes, 65536u);
  EXPECT_EQ(s.helloTimeoutMs, 900u);
  EXPECT_EQ(s.peerTimeoutMs, 4000u);
  EXPECT_EQ(s.roomListIntervalMs, 250u);
  EXPECT_EQ(s.maxRememberedUserIds, 10u);
  EXPECT_EQ(s.tickMs, 2u);
  // The level arrives as a word and is mapped to the enum. It and the JSON path sit on
  // ServerOptions itself, while the other values checked here are in its settings member.
  EXPECT_EQ(o.logLevel, LogLevel::Warning);
  EXPECT_EQ(o.logJsonPath, "/tmp/x.json");
  EXPECT_EQ(s.appId, "game");
  EXPECT_EQ(s.appVersion, "3");
  EXPECT_EQ(ServerSettings{}.bindAddress, "127.0.0.1");  // loopback unless told otherwise
}

// A refusal has two halves: the false result and a non-empty message. The wording of the message
// is left open.
TEST(ServerOptionsTest, BadInputIsRefusedWithAMessage) {
  // The cases cover a port above the 16-bit maximum of 65535, trailing characters after digits, a
  // count above and one below its allowed range, an unknown level word, an unknown flag, a flag
  // whose value is absent, and a negative number for an unsigned limit.
  const std::vector<std::vector<std::string>> cases = {
      {"--port", "70000"}, {"--port", "12x"}, {"--max-peers", "5000"}, {"--max-peers", "0"}, {"--log-level", "loud"},
      {"--nonsense", "1"}, {"--port"},        {"--max-rooms", "-1"},
  };
  for (const auto& args : cases) {
    // Fresh objects for each case, so that a message left by an earlier refusal cannot satisfy the
    // check for this one.
    ServerOptions o;
    std::string error;
    EXPECT_FALSE(ParseServerOptions(args, o, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

TEST(ServerOptionsTest, JsonEscapingKeepsLinesValid) {
  EXPECT_EQ(JsonEscape("a\"b\\c\nd\x01"), "a\\\"b\\\\c\\nd\\u0001");
}

// A message may hold text chosen by a client, such as a nickname. If its newline reached the file
// unescaped, the rest of the message could pass for a separate log entry, as the first case tries
// with a timestamp and level.
TEST(ServerOptionsTest, TextLogKeepsOneLinePerMessage) {
  struct Case {
    std::string message, shown;
  };
  // The NUL is appended as a character because a literal passed as a C string would end there.
  // "bell\x07" and "esc" are separate literals since a hex escape would swallow the following e as
  // another digit. An existing backslash is doubled, which keeps a typed \n distinct from an
  // escaped newline, and the UTF-8 bytes of the last case pass unchanged.
  const Case cases[] = {
      {"refused Rpc from Eve\n2026-12-24T00:00:00.000Z info forged",
       "refused Rpc from Eve\\n2026-12-24T00:00:00.000Z info forged"},
      {"a\rb\tc", "a\\rb\\tc"},
      {std::string("nul") + '\0' + "bell\x07" + "esc\x1b[31mdel\x7f", "nul\\x00bell\\x07esc\\x1b[31mdel\\x7f"},
      {"back\\n slash", "back\\\\n slash"},
      {"Zoë 🚀", "Zoë 🚀"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextEscape(c.message), c.shown) << c.shown;
  // Through the writer: however many newlines the messages held, one line each.
  std::FILE* text = std::tmpfile();
  ASSERT_NE(text, nullptr);
  {
    // The inner scope ends the writer before the file is read back. The test keeps ownership of
    // the stream and closes it itself further down.
    ServerLogWriter writer(LogLevel::Info, "", text);
    for (const Case& c : cases) writer.Write(LogLevel::Warning, c.message);
  }
  // Besides returning to the start, a reposition is required by C between writing to a stream and
  // reading from it.
  std::rewind(text);
  std::vector<std::string> lines;
  // Larger than the longest line expected here. fgets would hand back a longer line in pieces, and
  // each piece would count as a line.
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, text)) lines.emplace_back(buffer);
  std::fclose(text);
  // Has to stop the test on a mismatch, because the loop below uses the line number as an index
  // into cases.
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The search starts at the level and runs to the newline, so the timestamp in front may vary
    // while anything added after the message would fail.
    EXPECT_NE(lines[i].find(" warning " + cases[i].shown + "\n"), std::string::npos) << lines[i];
  }
}

}  // namespace
}  // namespace Service
