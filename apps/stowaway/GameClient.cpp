/*
 * Runs a whole client from prepared options and brings the game's scenes up around one lobby
 * object. RunClient starts the runtime, the platform layer and the network in that order, lets
 * EnterGame load the first scene, then ticks frames and tears everything down. EnterGame can also
 * be called alone once the runtime is up.
 */
#include "apps/stowaway/GameClient.h"

#include "content/audio/GameAudio.h"
#include "content/menu/FrontDoor.h"
#include "content/scenes/ConnectionNoticeOverlay.h"
#include "content/scenes/MatchScenes.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/render/ClientStartup.h"
#include "src/framework/time/TimeManager.h"
#include "src/match/GameLobby.h"
#include "src/networking/NetworkingController.h"

namespace Gameplay {

GameLobby* EnterGame(bool throughStartup) {
  Content::RegisterMatchScenes();
  Content::RegisterStartupScene();
  Content::EnsureGameAudio();
  // A live lobby is reused; the template is instantiated only when there is none, so no second
  // lobby appears beside it.
  GameLobby* lobby = GameLobby::Instance();
  if (lobby == nullptr) lobby = Content::GameLobbyTemplate().Instantiate();
  if (lobby == nullptr) {
    Engine::Debug::LogError("The lobby object could not be built");
    return nullptr;
  }
  Engine::SceneManager::LoadScene(throughStartup ? Content::kStartupSceneName : lobby->menuSceneName);
  return lobby;
}

int RunClient(const ClientGameOptions& options) {
  Vellumtide::TimeManagement::TimeManager::SetPhysicsSimulator(&Engine::Physics::Simulate);
  Vellumtide::TimeManagement::TimeManager::SetPhysicsAutoSimulation(&Engine::Physics::set_autoSimulation);
  Engine::Runtime::Initialize(options.runtime);
  // Paced like the start-up scene sets it; a headless client would otherwise spin.
  if (Engine::Application::targetFrameRate() < 0) Engine::Application::set_targetFrameRate(60);
  if (!Engine::ClientStartup::Initialize(options.platform)) {
    Engine::Debug::LogError("The client could not start its platform layer");
    Engine::Runtime::Shutdown();
    return 1;
  }
  // Stays 1 unless the connection starts and EnterGame returns a lobby.
  int code = 1;
  {
    Networking::ClientLauncher launcher;
    if (launcher.Start(options.launch)) {
      Engine::GameObject::Create("NetworkingController")->AddComponent<Networking::NetworkingController>();
      Content::BuildConnectionNoticeOverlay();
      if (EnterGame(options.throughStartup) != nullptr) {
        code = 0;
        int frames = 0;
        while (Engine::Runtime::Tick()) {
          if (options.afterFrame) options.afterFrame();
          // A negative limit means no limit, and frames aren't counted; a limit of 3 breaks after
          // the third frame, once its afterFrame has run.
          if (options.runtime.frames >= 0 && ++frames >= options.runtime.frames) break;
        }
      }
    } else {
      Engine::Debug::LogError("The game could not start its network connection");
    }
    // Reached on failure as well. The launcher stops last, so it outlives the engine's shutdown.
    Engine::ClientStartup::Shutdown();
    Engine::Runtime::Shutdown();
    launcher.Stop();
  }
  return code;
}

}  // namespace Gameplay
