#include "engine/render/ClientStartup.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Graphics.h"
#include "engine/render/Overlay.h"
#include "engine/render/ParticleSystem.h"

namespace Engine::ClientStartup {
namespace {
std::vector<Runtime::HookId> g_hooks;
}

bool Initialize(const PlatformOptions& options) {
  Shutdown();
  if (!Platform::Initialize(options)) return false;
  // A scripted run without its script would play unattended with no input; refuse it.
  if (!InputSystem::Initialize(options)) {
    Shutdown();
    return false;
  }
  Graphics::Initialize();
  // "screenshot FILE" lines of the input script: the frame after the one that reached the line.
  InputScript::SetScreenshotHandler([](const std::string& path) {
    if (Platform::headless()) {
      Debug::LogWarning("Input script: a screenshot needs a window; none is open");
      return;
    }
    Graphics::RequestScreenshot(path, Graphics::renderedFrameCount() + 1);
  });
  if (!options.screenshotFile.empty()) {
    if (Platform::headless()) {
      Debug::LogWarning("--screenshot needs a window; none is open");
    } else {
      Graphics::RequestScreenshot(options.screenshotFile, options.screenshotFrame);
    }
  }
  g_hooks.push_back(Runtime::AddHook(
      FramePhase::BeforeRender, [] { ParticleSystem::SimulateAll(); }, 100));
  // Headless frames render nothing; cameras' matrices and screen points still answer.
  if (Platform::headless()) {
    // Nothing is drawn, but the UI still queues overlay quads every frame: drop them.
    g_hooks.push_back(Runtime::AddHook(
        FramePhase::Render, [] { Overlay::Clear(); }, 0));
  } else {
    g_hooks.push_back(Runtime::AddHook(
        FramePhase::Render, [] { Graphics::RenderFrame(true); }, 0));
  }
  return true;
}

void Shutdown() {
  for (auto id : g_hooks) Runtime::RemoveHook(id);
  g_hooks.clear();
  if (Graphics::initialized()) Graphics::Shutdown();
  InputSystem::Shutdown();
  if (Platform::initialized()) Platform::Shutdown();
}

}  // namespace Engine::ClientStartup
