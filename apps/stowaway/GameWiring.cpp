/*
 * Turns command-line flags into a running game and takes it down again. ApplyGameFlags sorts the
 * flags into option structs at file level, which StartPlatform and StartGame read later, so the
 * calls must come in that order. StartGame either loads the demo scene or sets up settings,
 * connection, match options and bot before entering the game. The launcher it creates stays at
 * file level until StopGame, which main.cpp calls after the engine has shut down.
 */
#include "GameWiring.h"

#include <memory>
#include <vector>

#include "AppIdentity.h"
#include "DemoScene.h"
#include "apps/stowaway/ClientLaunch.h"
#include "apps/stowaway/GameClient.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ClientStartup.h"
#include "src/bots/BotDriver.h"
#include "src/bots/BotFlags.h"
#include "src/match/ImpostorPick.h"
#include "src/match/MatchLaunch.h"
#include "src/networking/NetworkingController.h"
#include "src/settings/GameSettingsController.h"
#include "src/world/ShipLocation.h"
#include "src/world/ShipMapLoader.h"

namespace App {
namespace {

Gameplay::Networking::LaunchOptions g_launch;
Gameplay::MatchLaunchOptions g_match;
Engine::PlatformOptions g_platform;
bool g_demo = false;
// Null in demo mode and until StartGame reaches the connection, so StopGame has to check it.
std::unique_ptr<Gameplay::Networking::ClientLauncher> g_launcher;
Gameplay::Bots::BotScript g_bot;

}  // namespace

void RegisterGameFlags() {
  RegisterValueFlag("--size", "window size WxH (the screen size when headless), e.g. 540x960");
  RegisterSwitchFlag("--fullscreen", "start fullscreen (F11 or Alt+Enter toggles)");
  RegisterValueFlag("--screenshot", "write a frame as PNG to this file");
  RegisterValueFlag("--screenshot-frame", "which frame --screenshot writes (1 = the first)");
  RegisterValueFlag("--input-script", "replay timed pointer and key events from this file");
  RegisterValueFlag("--server", "HOST:PORT of a room server (default: an embedded one on 127.0.0.1)");
  RegisterValueFlag("--nickname", "the player's name for this run");
  RegisterValueFlag("--join", "join the room with this code");
  RegisterSwitchFlag("--create", "create a room");
  RegisterSwitchFlag("--quick", "join any open room, or create one");
  RegisterSwitchFlag("--bus-self-test", "run the networking bus's self-test: join or create a room, send two records");
  RegisterSwitchFlag("--demo", "show the engine's demo scene instead of the game");
  RegisterValueFlag("--map", "build the ship from this map file instead of the built-in one");
  RegisterValueFlag("--start-at", "as master, start the match once N players are in the lobby");
  RegisterValueFlag("--room-param", "NAME=VALUE: set a room parameter (by class name) on a created room; repeatable");
  RegisterValueFlag("--impostors", "NICK[,NICK]: as master, make these players the impostors (tests)");
  RegisterValueFlag(Gameplay::Bots::kBotGotoFlag,
                    "a test bot walks the local player to these places, PLACE[,PLACE...]");
  RegisterValueFlag(Gameplay::Bots::kBotScriptFlag,
                    "a test bot plays this script (goto, use, press, hold, wait, say, quit)");
}

bool ApplyGameFlags(const ClientOptions& options, std::string& error) {
  // The option structs go back to their defaults on each call, so flags of an earlier call don't
  // pile up in them.
  g_launch = {};
  g_match = {};
  g_platform = {};
  g_platform.title = kWindowTitle;
  g_bot = {};
  g_demo = false;
  // Each flag is offered to the demo, bot, map, match, launch and platform handling in turn, and
  // the first to take it ends the search. The platform's parser comes last, so a flag it refuses
  // too is reported as a bad value.
  for (const auto& [flag, value] : options.extra) {
    if (flag == "--demo") {
      g_demo = true;
      continue;
    }
    // True means the flag is the bot's, even when its value is bad, so the error text decides. For
    // that, error must be empty on entry.
    if (Gameplay::Bots::ApplyBotFlag(flag, value, g_bot, error)) {
      if (!error.empty()) return false;
      continue;
    }
    if (flag == "--map") {
      GameWorld::Interactable::MapLoadResult map = GameWorld::Interactable::LoadShipMapFile(value);
      if (!map.ok()) {
        error = "--map: " + map.error;
        return false;
      }
      GameWorld::Interactable::UseShipMap(std::move(*map.map));
      continue;
    }
    // The next two parsers return false both for a bad value and for a flag that isn't theirs;
    // only a filled err tells these apart.
    std::string err;
    if (Gameplay::ApplyMatchFlag(flag, value, g_match, err)) continue;
    if (!err.empty()) {
      error = err;
      return false;
    }
    if (Gameplay::Networking::ApplyLaunchFlag(flag, value, g_launch, err)) continue;
    if (!err.empty()) {
      error = err;
      return false;
    }
    // The platform's own parser reads the flag and its value from an argv of their own.
    std::vector<std::string> words{flag};
    // An empty value adds no word: --fullscreen gives an argc of 1, --size 540x960 an argc of 2.
    if (!value.empty()) words.push_back(value);
    std::vector<char*> argv;
    // These pointers refer into words, which must not grow after this.
    for (auto& w : words) argv.push_back(w.data());
    if (Engine::ClientStartup::ParseFlag(g_platform, static_cast<int>(argv.size()), argv.data(), 0) <= 0) {
      error = "bad value for " + flag + ": " + value;
      return false;
    }
  }
  // Set after the loop, so the runtime options win over whatever the platform flags wrote here.
  g_platform.headless = options.runtime.headless;
  g_platform.pacing = !options.runtime.fast;
  return true;
}

bool StartPlatform(const ClientOptions&) {
  return Engine::ClientStartup::Initialize(g_platform);
}
void StopPlatform() {
  Engine::ClientStartup::Shutdown();
}

bool StartGame() {
  if (g_demo) {
    RegisterDemoScene();
    Engine::SceneManager::LoadScene("Demo");
    return true;
  }
  auto* settings = Engine::GameObject::Create("GameSettings")->AddComponent<SaveManagement::GameSettingsController>();
  // Has to be filled before Start receives g_launch below.
  g_launch.createParameters = {settings->ImpostorsCount(), static_cast<std::uint8_t>(settings->ChatLanguage()),
                               settings->MaxPlayers()};
  g_launcher = std::make_unique<Gameplay::Networking::ClientLauncher>();
  // On failure the launcher stays in place, and StopGame still stops it.
  if (!g_launcher->Start(g_launch)) return false;
  Engine::GameObject::Create("NetworkingController")->AddComponent<Gameplay::Networking::NetworkingController>();
  Gameplay::SetFixedImpostors(g_match.impostors);
  if (g_match.startAt > 0 || !g_match.roomParameters.empty()) {
    Engine::GameObject* holder = Engine::GameObject::Create("Match launcher");
    // EnterGame loads a scene afterwards, and the holder must survive that load to keep the match
    // options.
    Engine::DontDestroyOnLoad(holder);
    holder->AddComponent<Gameplay::MatchLauncher>()->options = g_match;
  }
  // Before the game's objects, so it is there when the first ship is.
  const bool botPlays = !g_bot.commands.empty();
  // The script is moved away here, so botPlays is worked out beforehand and used again for the
  // choice below.
  if (botPlays) Gameplay::Bots::StartBot(std::move(g_bot));
  // A room flag, a match start or a bot (tests, bots, scripts) skips the front door; a person starts
  // at the start-up scene.
  const bool throughStartup =
      g_launch.action == Gameplay::Networking::LaunchRoomAction::None && g_match.startAt <= 0 && !botPlays;
  return Gameplay::EnterGame(throughStartup) != nullptr;
}

void StopGame() {
  if (g_launcher) g_launcher->Stop();
  g_launcher.reset();
}

}  // namespace App
