#pragma once
// The bot's command-line flags, for clients that tests drive:
//   --bot-goto PLACE[,PLACE...]   walk to each place in turn
//   --bot-script FILE             play a bot script (src/bots/BotScript.h)
// Flags add to one script in the order given.
#include <string>

#include "src/bots/BotScript.h"

namespace Gameplay::Bots {

inline constexpr const char* kBotGotoFlag = "--bot-goto";
inline constexpr const char* kBotScriptFlag = "--bot-script";

// True when `flag` is the bot's; then `error` is set if its value is refused.
bool ApplyBotFlag(const std::string& flag, const std::string& value, BotScript& script, std::string& error);

}  // namespace Gameplay::Bots
