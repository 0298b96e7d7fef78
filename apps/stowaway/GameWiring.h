#pragma once
#include <string>

#include "ClientOptions.h"

namespace App {

// The flags of the platform layer (--size, --fullscreen, --screenshot, --input-script, ...)
// and of the game (--server, --nickname, --create, --join, --quick, --demo).
void RegisterGameFlags();
// Reads those flags out of the parsed options; false with a message for a bad value.
bool ApplyGameFlags(const ClientOptions& options, std::string& error);
// After the engine is loaded: the window (or headless), input and rendering.
bool StartPlatform(const ClientOptions& options);
void StopPlatform();
// Settings, the connection to the (embedded) server, the room action, then the game's scenes;
// with --demo only the engine's demo scene.
bool StartGame();
// After the engine is shut down: disconnects before the embedded server stops.
void StopGame();

}  // namespace App
