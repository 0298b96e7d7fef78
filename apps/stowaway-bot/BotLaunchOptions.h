#pragma once
// The command line of stowaway-bot: where the bots go, how many, and the seed their nicknames
// come from. Parsing checks everything before a process starts, so a typo costs nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace App::BotLaunch {

inline constexpr int kMaxBots = 32;
inline constexpr std::size_t kRoomCodeLength = 6;
// Well under the client's nickname bound (32 bytes), ASCII letters, digits and '-' only.
inline constexpr std::size_t kMaxBotNicknameBytes = 16;

struct BotLaunchOptions {
  std::string server;  // HOST:PORT as given, handed on to every client
  std::string joinCode;
  int count = 0;
  std::uint64_t seed = 0;
  bool seedGiven = false;
  std::string clientPath;               // empty: the stowaway binary found beside this one
  std::string dataDir;                  // empty: a scratch folder removed at the end
  std::string botScript;                // handed on as --bot-script when set
  std::vector<std::string> clientArgs;  // everything after "--", handed on to every client
  bool help = false;
};

struct ParseResult {
  bool ok = true;
  std::string error;  // set when !ok
};

ParseResult ParseBotLaunchOptions(int argc, const char* const* argv, BotLaunchOptions& out);
std::string BotLaunchUsage();

// `count` distinct nicknames drawn from `seed`: the same seed gives the same names.
std::vector<std::string> BotNicknames(std::uint64_t seed, int count);

}  // namespace App::BotLaunch
