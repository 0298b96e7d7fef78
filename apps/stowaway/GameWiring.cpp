#include "GameWiring.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "src/networking/ClientLaunch.h"
#include "src/networking/NetworkingController.h"
#include "src/settings/GameSettingsController.h"

namespace App {
namespace {

Gameplay::Networking::LaunchOptions g_launch;
std::unique_ptr<Gameplay::Networking::ClientLauncher> g_launcher;

}  // namespace

void RegisterGameFlags() {
  RegisterValueFlag("--server", "HOST:PORT of a room server (default: an embedded one on 127.0.0.1)");
  RegisterValueFlag("--nickname", "the player's name for this run");
  RegisterValueFlag("--join", "join the room with this code");
  RegisterSwitchFlag("--create", "create a room");
  RegisterSwitchFlag("--quick", "join any open room, or create one");
}

bool ApplyGameFlags(const ClientOptions& options, std::string& error) {
  g_launch = {};
  for (const auto& [flag, value] : options.extra) {
    std::string err;
    if (!Gameplay::Networking::ApplyLaunchFlag(flag, value, g_launch, err) && !err.empty()) {
      error = err;
      return false;
    }
  }
  return true;
}

bool StartGame() {
  auto* settings = Engine::GameObject::Create("GameSettings")->AddComponent<SaveManagement::GameSettingsController>();
  g_launch.createParameters = {settings->ImpostorsCount(), static_cast<std::uint8_t>(settings->ChatLanguage()),
                               settings->MaxPlayers()};
  g_launcher = std::make_unique<Gameplay::Networking::ClientLauncher>();
  if (!g_launcher->Start(g_launch)) return false;
  Engine::GameObject::Create("NetworkingController")->AddComponent<Gameplay::Networking::NetworkingController>();
  return true;
}

void StopGame() {
  if (g_launcher) g_launcher->Stop();
  g_launcher.reset();
}

}  // namespace App
