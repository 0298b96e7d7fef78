// The game client. Thin: parses flags, loads the engine, runs the main loop.
#include <atomic>
#include <csignal>
#include <cstdio>

#include "AppIdentity.h"
#include "ClientOptions.h"
#include "GameWiring.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/storage/DataPath.h"
#include "engine/storage/ErrorSink.h"
#include "engine/storage/Prefs.h"
#include "src/framework/time/TimeManager.h"

namespace {

std::atomic<bool> g_interrupted{false};
void OnSignal(int) {
  g_interrupted = true;
}

}  // namespace

int main(int argc, char** argv) {
  App::RegisterGameFlags();
  App::ClientOptions options;
  App::ParseResult parsed = App::ParseClientOptions(argc, argv, options);
  if (parsed.ok && !App::ApplyGameFlags(options, parsed.error)) parsed.ok = false;
  if (!parsed.ok) {
    std::fprintf(stderr, "stowaway: %s\n", parsed.error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(App::ClientUsage().c_str(), stdout);
    return 0;
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  // Storage reports through the log; the data folder is the flag's or the game's own under the
  // platform's data home.
  Engine::Storage::SetErrorSink([](const std::string& message) { Engine::Debug::LogError(message); });
  if (!Engine::Storage::SetApplicationFolderName(App::kDataFolderName)) return 1;
  if (!options.runtime.dataDir.empty()) Engine::Storage::SetDataDirectory(options.runtime.dataDir);
  options.runtime.dataDir = Engine::Storage::DataDirectory();
  Engine::Application::quitting.Add([] { Engine::Prefs::Save(); });

  // The frame dispatcher steps physics itself when its updatePhysics switch is on.
  Vellumtide::TimeManagement::TimeManager::SetPhysicsSimulator(&Engine::Physics::Simulate);
  Vellumtide::TimeManagement::TimeManager::SetPhysicsAutoSimulation(&Engine::Physics::set_autoSimulation);

  Engine::Runtime::Initialize(options.runtime);
  if (!App::StartPlatform(options)) {
    Engine::Debug::LogError("The client could not start its platform layer");
    Engine::Runtime::Shutdown();
    return 1;
  }
  Engine::Runtime::AddHook(Engine::FramePhase::PollEvents, [] {
    if (g_interrupted) Engine::Application::Quit(0);
  });
  int code = 1;
  if (App::StartGame()) {
    code = Engine::Runtime::Run();
  } else {
    Engine::Debug::LogError("The game could not start");
  }
  Engine::Debug::Log("Stowaway stopped");
  App::StopPlatform();
  Engine::Runtime::Shutdown();
  App::StopGame();
  return code;
}
