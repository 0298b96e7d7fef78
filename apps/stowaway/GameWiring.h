#pragma once
#include <string>

#include "ClientOptions.h"

namespace App {

// The game's own flags (--server, --nickname, --create, --join, --quick).
void RegisterGameFlags();
// Reads the game's flags out of the parsed options; false with a message for a bad value.
bool ApplyGameFlags(const ClientOptions& options, std::string& error);
// After the engine is loaded: settings, the connection to the (embedded) server, the room action.
bool StartGame();
// After the engine is shut down: disconnects before the embedded server stops.
void StopGame();

}  // namespace App
