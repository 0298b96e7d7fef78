/*
 * Checks how the bot launcher reads its command line and names its bots. Parse turns a list of
 * strings into argc and argv for the real parser, so each test states only the arguments after the
 * program name. Bad input is covered by a table that changes one thing at a time in a valid
 * command line, and the nickname tests compare whole lists made from fixed seeds.
 */
#include "apps/stowaway-bot/BotLaunchOptions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using App::BotLaunch::BotLaunchOptions;
using App::BotLaunch::ParseBotLaunchOptions;

// Takes args by value because it adds the program name. The pointers in argv refer to these
// strings, so they are collected only after the insert, which moves the elements.
App::BotLaunch::ParseResult Parse(std::vector<std::string> args, BotLaunchOptions& out) {
  args.insert(args.begin(), "stowaway-bot");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseBotLaunchOptions(static_cast<int>(argv.size()), argv.data(), out);
}

struct BadCase {
  std::vector<std::string> args;
  std::string message;  // part of the error
};

TEST(BotLaunchOptions, RejectsBadArgumentsWithClearErrors) {
  const std::vector<std::string> ok{"--server", "127.0.0.1:4000", "--join", "ABC123", "--count", "2"};
  // Copies the valid line and replaces one value: index 1 is the server, 3 the room code and 5 the
  // count.
  auto with = [&](std::size_t index, const std::string& value) {
    std::vector<std::string> args = ok;
    args[index] = value;
    return args;
  };
  // The cases sit at the edges of each rule: 65536 is one above the highest port, and 0 and 33 lie
  // just outside 1 to 32. "ABC12\n" and "AB C12" have six characters, so a length check alone
  // would let them through.
  const std::vector<BadCase> cases{
      {with(1, "127.0.0.1"), "HOST:PORT"},
      {with(1, ":4000"), "HOST:PORT"},
      {with(1, "host:"), "HOST:PORT"},
      {with(1, "host:0"), "bad port"},
      {with(1, "host:65536"), "bad port"},
      {with(1, "host:12ab"), "bad port"},
      {with(3, "ABC12"), "six letters or digits"},
      {with(3, "ABC1234"), "six letters or digits"},
      {with(3, "AB C12"), "six letters or digits"},
      {with(3, "ABC12\n"), "six letters or digits"},
      {with(5, "0"), "1 to 32"},
      {with(5, "33"), "1 to 32"},
      {with(5, "-1"), "1 to 32"},
      {with(5, "two"), "1 to 32"},
      {{"--join", "ABC123", "--count", "2"}, "--server HOST:PORT is required"},
      {{"--server", "h:1", "--count", "2"}, "--join CODE is required"},
      {{"--server", "h:1", "--join", "ABC123"}, "--count N is required"},
      {{"--server", "h:1", "--join", "ABC123", "--count"}, "--count needs a value"},
      {{"--server", "h:1", "--join", "ABC123", "--count", "2", "--seed", "x"}, "--seed needs a whole number"},
      {{"--server", "h:1", "--join", "ABC123", "--count", "2", "--client", ""}, "--client needs a value"},
      {{"--server", "h:1", "--join", "ABC123", "--count", "2", "--bots", "3"}, "unknown flag --bots"},
  };
  for (const BadCase& c : cases) {
    // Fresh for each case, so nothing parsed earlier can fill in a missing flag.
    BotLaunchOptions out;
    const auto result = Parse(c.args, out);
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_FALSE(result.ok) << joined;
    EXPECT_NE(result.error.find(c.message), std::string::npos) << joined << "-> " << result.error;
  }
}

TEST(BotLaunchOptions, AcceptsAFullCommandLineAndHandsTheRestOn) {
  BotLaunchOptions out;
  const auto result = Parse({"--server", "localhost:7777", "--join", "q7Rt2z", "--count", "32", "--seed", "99",
                             "--bot-script", "bot.txt", "--", "--fast", "--fixed-dt", "0.02"},
                            out);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(out.server, "localhost:7777");
  // Mixed case has to survive: the code is handed on as typed.
  EXPECT_EQ(out.joinCode, "q7Rt2z");
  // 32 is the highest count allowed, the counterpart of the refused 33.
  EXPECT_EQ(out.count, 32);
  EXPECT_TRUE(out.seedGiven);
  EXPECT_EQ(out.seed, 99u);
  EXPECT_EQ(out.botScript, "bot.txt");
  // The "--" itself is dropped, and what follows keeps its order without being checked as launcher
  // flags.
  EXPECT_EQ(out.clientArgs, (std::vector<std::string>{"--fast", "--fixed-dt", "0.02"}));
}

TEST(BotLaunchOptions, HelpNeedsNothingElse) {
  BotLaunchOptions out;
  EXPECT_TRUE(Parse({"--help"}, out).ok);
  EXPECT_TRUE(out.help);
}

TEST(BotNicknames, DistinctBoundedRepeatableAndSeedDependent) {
  const auto names = App::BotLaunch::BotNicknames(5, App::BotLaunch::kMaxBots);
  ASSERT_EQ(names.size(), static_cast<std::size_t>(App::BotLaunch::kMaxBots));
  // A set drops duplicates, so equal sizes mean that no name occurs twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const std::string& name : names) {
    EXPECT_FALSE(name.empty());
    // Measured in bytes, which equal characters here since only ASCII letters, digits and '-' are
    // allowed.
    EXPECT_LE(name.size(), App::BotLaunch::kMaxBotNicknameBytes) << name;
    for (char c : name)
      EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << name;
  }
  EXPECT_EQ(App::BotLaunch::BotNicknames(5, 4), App::BotLaunch::BotNicknames(5, 4));
  EXPECT_NE(App::BotLaunch::BotNicknames(5, 4), App::BotLaunch::BotNicknames(6, 4));
}

}  // namespace
