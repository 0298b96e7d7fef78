#pragma once
// The game's entry for a client: the lobby object, its scenes and the character templates,
// and (for a whole run) the connection and the room action of the command line.
#include <functional>
#include <string>

#include "apps/stowaway/ClientLaunch.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"

namespace Gameplay {

class GameLobby;

// After Engine::Runtime::Initialize (and after the network is started): registers the scenes
// "Startup", "Menu", "Lobby", "Game" and the templates, creates the lobby object and loads the
// menu, or the start-up scene (loading screen, consent on first launch) when a person starts the
// game without a room flag. Returns the lobby (null when it could not be built, logged).
GameLobby* EnterGame(bool throughStartup = false);

struct ClientGameOptions {
  Engine::RuntimeOptions runtime;
  Engine::PlatformOptions platform;
  Networking::LaunchOptions launch;  // --server, --nickname, --create / --join CODE / --quick
  bool throughStartup = false;       // begin at the start-up scene instead of the menu
  // Called once per frame after the frame ran (tests and tools read the world here).
  std::function<void()> afterFrame;
};

// A whole client run: loads the engine (window or headless), starts the embedded server when
// no server is given, connects, performs the room action, enters the game and runs frames until
// quit or runtime.frames. Returns the exit code.
int RunClient(const ClientGameOptions& options);

}  // namespace Gameplay
