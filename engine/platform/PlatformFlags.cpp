/*
 * Reads the platform's command-line flags into PlatformOptions. The caller passes an index and
 * moves on by the returned count, so one argument list can be shared with other parsers. Two small
 * helpers check numeric values strictly, and the help text lists the same flags.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace Engine::Platform {
namespace {

// The extra %c catches trailing text: "540x960" fills two fields and passes, "540x960p" fills
// three and fails. Both sides must be 16 to 16384, and w and h stay untouched on failure.
bool ParseSize(const char* text, int& w, int& h) {
  int a = 0, b = 0;
  char tail = 0;
  if (std::sscanf(text, "%dx%d%c", &a, &b, &tail) != 2) return false;
  if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
  w = a;
  h = b;
  return true;
}

bool ParseInt(const char* text, int& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // Rejects empty text (end did not move), trailing characters as in "12a", and negatives. A
  // number too large for long comes back as the largest long and fails the upper limit, which also
  // makes the cast to int lossless.
  if (end == text || *end != 0 || v < 0 || v > 100000000) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int ParseFlag(PlatformOptions& options, int argc, char** argv, int i) {
  if (i < 0 || i >= argc || argv[i] == nullptr) return 0;
  const std::string flag = argv[i];
  // The next argument is taken as the value whatever it looks like, even if it is another flag.
  const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
  auto needValue = [&]() {
    if (value != nullptr) return true;
    Debug::LogError("Missing value for " + flag);
    return false;
  };
  if (flag == "--fullscreen") {
    options.fullscreen = true;
    return 1;
  }
  if (flag == "--size") {
    if (!needValue()) return -1;
    if (!ParseSize(value, options.width, options.height)) {
      Debug::LogError(std::string("Bad --size value (expected WxH): ") + value);
      return -1;
    }
    return 2;
  }
  if (flag == "--screenshot") {
    if (!needValue()) return -1;
    options.screenshotFile = value;
    return 2;
  }
  if (flag == "--screenshot-frame") {
    if (!needValue()) return -1;
    // ParseInt accepts 0, but frames are counted from 1, so the lower bound is checked here.
    if (!ParseInt(value, options.screenshotFrame) || options.screenshotFrame < 1) {
      Debug::LogError(std::string("Bad --screenshot-frame value: ") + value);
      return -1;
    }
    return 2;
  }
  if (flag == "--input-script") {
    if (!needValue()) return -1;
    options.inputScript = value;
    return 2;
  }
  return 0;
}

// Returns a string literal, so the caller must not free it. A flag added to ParseFlag needs its
// line here too.
const char* FlagsHelp() {
  return "  --size WxH             window size (screen size when headless), e.g. 540x960\n"
         "  --fullscreen           start in fullscreen (F11 or Alt+Enter toggles)\n"
         "  --screenshot FILE      write a frame as PNG\n"
         "  --screenshot-frame N   which frame to write (default 1)\n"
         "  --input-script FILE    replay timed pointer and key events\n";
}

}  // namespace Engine::Platform
