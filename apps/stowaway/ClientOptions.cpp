/*
 * Parses the client's command line from a fixed set of runtime flags plus those that other modules
 * have registered. Registration has to come before parsing, since an unregistered flag is an
 * error. Values of registered flags are collected unchecked for their owners, and the usage text
 * is built from the same registry.
 */
#include "ClientOptions.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

namespace App {
namespace {

struct FlagInfo {
  bool takesValue;
  std::string help;
};

// Created on first use, so a module may register even during static initialisation. The map's
// order also lists the flags alphabetically in the help.
std::map<std::string, FlagInfo>& ExtraFlags() {
  static std::map<std::string, FlagInfo> flags;
  return flags;
}

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// stod throws on text that is no number or is out of range, and both become false. It also stops
// early at trailing text: "0.02s" uses 4 of 5 characters and fails.
bool ParseDouble(const std::string& text, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

void RegisterValueFlag(const std::string& flag, const std::string& help) {
  // Registering a flag again replaces its entry. The parser tests the built-in names first, so a
  // registered flag cannot take one over.
  ExtraFlags()[flag] = {true, help};
}
void RegisterSwitchFlag(const std::string& flag, const std::string& help) {
  ExtraFlags()[flag] = {false, help};
}

ParseResult ParseClientOptions(int argc, const char* const* argv, ClientOptions& out) {
  auto fail = [](std::string message) { return ParseResult{false, std::move(message)}; };
  out.runtime.headless = false;  // the client opens a window unless told otherwise (or none can open)
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Moves i on to the value, so the loop does not read it as a flag. False means the command
    // line ended too soon.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    if (flag == "--help" || flag == "-h") {
      out.help = true;
    } else if (flag == "--headless") {
      out.runtime.headless = true;
    } else if (flag == "--fast") {
      out.runtime.fast = true;
    } else if (flag == "--frames") {
      if (!value(v) || !ParseNumber(v, out.runtime.frames) || out.runtime.frames <= 0)
        return fail("--frames needs a whole number of frames above 0");
    } else if (flag == "--fixed-dt") {
      // Written as a negated comparison so that "nan", which stod accepts, is refused too; "inf"
      // fails the upper limit.
      if (!value(v) || !ParseDouble(v, out.runtime.fixedDt) || !(out.runtime.fixedDt > 0.0) ||
          out.runtime.fixedDt > 1.0)
        return fail("--fixed-dt needs seconds per frame, above 0 and at most 1");
    } else if (flag == "--seed") {
      if (!value(v) || !ParseNumber(v, out.runtime.seed)) return fail("--seed needs a whole number");
      out.runtime.seeded = true;
    } else if (flag == "--data-dir") {
      if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
      out.runtime.dataDir = v;
    } else if (flag == "--log-json") {
      if (!value(v) || v.empty()) return fail("--log-json needs a file");
      out.runtime.logJson = v;
    } else if (auto it = ExtraFlags().find(flag); it != ExtraFlags().end()) {
      if (it->second.takesValue) {
        if (!value(v)) return fail(flag + " needs a value");
      } else {
        v.clear();
      }
      // Order and repeats are kept, and a switch gets an empty value.
      out.extra.emplace_back(flag, v);
    } else {
      return fail("unknown flag " + flag + " (see --help)");
    }
  }
  return {};
}

std::string ClientUsage() {
  std::ostringstream s;
  s << "usage: stowaway [flags]\n"
       "  --headless          no window and no graphics context\n"
       "  --frames N          quit cleanly after N frames\n"
       "  --fixed-dt S        step the clock by S seconds each frame\n"
       "  --fast              no frame pacing\n"
       "  --seed N            seed the engine's random generator\n"
       "  --data-dir DIR      persistent data folder\n"
       "  --log-json FILE     also write the log as JSON lines\n"
       "  --help              this text\n";
  for (const auto& [flag, info] : ExtraFlags()) {
    std::string left = flag + (info.takesValue ? " VALUE" : "");
    // Pads to the 20-column width of the built-in lines, with at least two spaces before the help:
    // a 14-character name is filled to 20, a 25-character one to 27.
    left.resize(std::max<std::size_t>(left.size() + 2, 20), ' ');
    s << "  " << left << info.help << "\n";
  }
  return s.str();
}

}  // namespace App
