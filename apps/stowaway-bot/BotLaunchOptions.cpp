/*
 * Turns the command line into a checked BotLaunchOptions and a seed into the bots' nicknames. The
 * parser walks the arguments once, checks each value as it is read and returns at the first error,
 * so a failed parse can leave the options partly filled. Whether the required flags are there is
 * checked only after the walk, which lets them come in any order and lets a help request do
 * without them.
 */
#include "apps/stowaway-bot/BotLaunchOptions.h"

#include <algorithm>
#include <charconv>
#include <random>
#include <set>

namespace App::BotLaunch {

namespace {

// Splits at the last colon, so a host that itself contains colons stays whole: "[::1]:7000" gives
// port 7000. A missing host or port is refused, but the host is not looked up.
bool ValidServer(const std::string& text, std::string& error) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    error = "--server needs HOST:PORT, got \"" + text + "\"";
    return false;
  }
  unsigned port = 0;
  const char* begin = text.data() + colon + 1;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, port);
  // from_chars stops at the first character that is not a digit, so "host:70a" leaves ptr short of
  // end and fails, and "host:70000" parses but fails the range check.
  if (ec != std::errc() || ptr != end || port == 0 || port > 65535) {
    error = "--server: bad port in \"" + text + "\"";
    return false;
  }
  return true;
}

bool ValidCode(const std::string& code, std::string& error) {
  const bool alnum = std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
  if (code.size() != kRoomCodeLength || !alnum) {
    error = "--join needs a room code of six letters or digits, got \"" + code + "\"";
    return false;
  }
  return true;
}

// The whole text has to be the number: "12x" stops early and fails, as do an empty text and a
// value too big for T. A minus sign is accepted for signed types only, so "-3" parses as a count
// and is left to the caller's range check.
template <typename T>
bool ParseNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

ParseResult ParseBotLaunchOptions(int argc, const char* const* argv, BotLaunchOptions& out) {
  ParseResult result;
  // Returns a copy of the shared result. The message is taken by value, so passing result.error
  // itself is fine.
  auto fail = [&](std::string message) {
    result.ok = false;
    result.error = std::move(message);
    return result;
  };
  bool countGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--") {
      // Everything after the separator is kept word for word, even what looks like one of our own
      // flags. The inner loop uses up the remaining arguments.
      for (++i; i < argc; ++i) out.clientArgs.emplace_back(argv[i]);
      break;
    }
    if (flag == "--help" || flag == "-h") {
      out.help = true;
      continue;
    }
    const bool takesValue = flag == "--server" || flag == "--join" || flag == "--count" || flag == "--seed" ||
                            flag == "--client" || flag == "--data-dir" || flag == "--bot-script";
    if (!takesValue) return fail("unknown flag " + flag);
    if (i + 1 >= argc) return fail(flag + " needs a value");
    // The next argument is taken as the value whatever it looks like, so "--join --count" tries
    // "--count" as the room code, and ValidCode rejects it.
    const std::string value = argv[++i];
    if (flag == "--server") {
      if (!ValidServer(value, result.error)) return fail(result.error);
      out.server = value;
    } else if (flag == "--join") {
      if (!ValidCode(value, result.error)) return fail(result.error);
      out.joinCode = value;
    } else if (flag == "--count") {
      if (!ParseNumber(value, out.count) || out.count < 1 || out.count > kMaxBots)
        return fail("--count needs a number from 1 to " + std::to_string(kMaxBots) + ", got \"" + value + "\"");
      countGiven = true;
    } else if (flag == "--seed") {
      if (!ParseNumber(value, out.seed)) return fail("--seed needs a whole number, got \"" + value + "\"");
      // Zero is a valid seed, so a separate flag has to tell "--seed 0" from no seed at all.
      out.seedGiven = true;
    } else if (value.empty()) {
      return fail(flag + " needs a value");
    } else if (flag == "--client") {
      out.clientPath = value;
    } else if (flag == "--data-dir") {
      out.dataDir = value;
    } else {
      out.botScript = value;
    }
  }
  // Help wins over missing required flags, but a bad flag or value anywhere before "--" has
  // already returned an error.
  if (out.help) return result;
  if (out.server.empty()) return fail("--server HOST:PORT is required");
  if (out.joinCode.empty()) return fail("--join CODE is required");
  if (!countGiven) return fail("--count N is required");
  return result;
}

std::string BotLaunchUsage() {
  return "usage: stowaway-bot --server HOST:PORT --join CODE --count N [options] [-- CLIENT FLAGS]\n"
         "  --server HOST:PORT  the room server the bots connect to\n"
         "  --join CODE         the six-character code of the room they join\n"
         "  --count N           how many bots, one headless client each (1 to " +
         std::to_string(kMaxBots) +
         ")\n"
         "  --seed S            the seed of their nicknames (default: random, printed)\n"
         "  --client PATH       the client binary (default: stowaway beside this binary)\n"
         "  --data-dir DIR      a data folder per bot under DIR (default: a scratch folder)\n"
         "  --bot-script FILE   every bot plays this script\n"
         "  -- FLAGS            handed on to every client\n"
         "Ends when every bot has ended; SIGTERM and SIGINT are passed on to them.\n";
}

// Draws a word and a number until enough distinct names are found. The count must not exceed the
// 24 words times 100 numbers, 2400 names, or the loop cannot finish; kMaxBots keeps well below
// that. Zero or a negative count gives an empty list.
std::vector<std::string> BotNicknames(std::uint64_t seed, int count) {
  static constexpr const char* kWords[] = {"Anchor",  "Barnacle", "Beacon", "Bosun",   "Compass", "Cutter",
                                           "Drift",   "Galley",   "Gull",   "Harpoon", "Hatch",   "Keel",
                                           "Lantern", "Mast",     "Oar",    "Pilot",   "Quarter", "Rigger",
                                           "Rudder",  "Sail",     "Skiff",  "Stern",   "Tide",    "Wake"};
  // The standard fixes this generator's output, and the plain remainders below keep the draws the
  // same with every standard library, which the standard distributions do not promise. Changing
  // the word list or the order of the draws changes the names a seed gives.
  std::mt19937_64 rng(seed);
  std::set<std::string> used;
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(std::max(count, 0)));
  while (static_cast<int>(names.size()) < count) {
    const std::string word = kWords[rng() % std::size(kWords)];
    std::string name = word + "-" + std::to_string(rng() % 100);
    if (name.size() > kMaxBotNicknameBytes) name.resize(kMaxBotNicknameBytes);
    // A repeated name is dropped and drawn again, since each bot's data folder is named after its
    // nickname.
    if (used.insert(name).second) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace App::BotLaunch
