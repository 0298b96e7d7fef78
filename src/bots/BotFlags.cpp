/*
 * Turns the bot's command-line flags into script commands, returning false for flags that are not
 * its own and prefixing errors with the flag's name.
 */
#include "src/bots/BotFlags.h"

#include <fstream>

namespace Gameplay::Bots {

bool ApplyBotFlag(const std::string& flag, const std::string& value, BotScript& script, std::string& error) {
  if (flag == kBotGotoFlag) {
    if (!AppendGotos(value, script, error)) error = std::string(kBotGotoFlag) + ": " + error;
    return true;
  }
  if (flag != kBotScriptFlag) return false;
  std::ifstream in(value, std::ios::binary);
  if (!in) {
    error = std::string(kBotScriptFlag) + ": cannot open " + value;
    return true;
  }
  std::string text;
  char buffer[4096];
  // The last, short read fails but still leaves a count, so the second test keeps the tail: 5000
  // bytes arrive as 4096 and then 904.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxBotScriptBytes) {
      error = std::string(kBotScriptFlag) + ": " + value + " is too large";
      return true;
    }
  }
  if (!ParseBotScript(text, script, error)) error = std::string(kBotScriptFlag) + ": " + value + ": " + error;
  return true;
}

}  // namespace Gameplay::Bots
