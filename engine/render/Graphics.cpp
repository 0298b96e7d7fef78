/*
 * Drives a whole frame from one file-wide state that holds the device, the counters, the pending
 * screenshot and reused buffers. RenderFrame sets the device up on first use, draws the sorted
 * cameras and then the overlay through it, and serves a due screenshot before the swap. Initialize
 * falls back to a NullDevice when there is no GL device, so the drawing path needs no check for a
 * missing one.
 */
#include "engine/render/Graphics.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"

namespace Engine {
namespace {

struct State {
  std::unique_ptr<RenderDevice> device;
  bool initialized = false;
  RenderStats stats;
  int frames = 0;
  std::string screenshotPath;
  int screenshotFrame = -1;
  std::vector<Camera*> cameras;
  std::vector<Color32> pixels;
};
State g;

}  // namespace

RenderDevice* ActiveDevice() {
  return g.device.get();
}

bool Graphics::Initialize() {
  // A repeated call starts over: the old device is destroyed before a new one is created.
  if (g.initialized) Shutdown();
  Shader::Find("Lit/Flat");  // registers the built-ins and the light globals
  g.device = CreateGLDevice();
  if (!g.device) g.device = std::make_unique<NullDevice>();
  g.cameras.reserve(16);
  g.initialized = true;
  g.frames = 0;
  return true;
}

void Graphics::Shutdown() {
  g.device.reset();
  g.initialized = false;
  g.screenshotPath.clear();
  g.screenshotFrame = -1;
  Overlay::Clear();
}

bool Graphics::initialized() {
  return g.initialized;
}
bool Graphics::isNull() {
  // Also true before Initialize and after Shutdown, when there is no device at all.
  return !g.device || g.device->isNull();
}

void Graphics::RenderFrame(bool present) {
  if (!g.initialized) Initialize();
  RenderDevice& device = *g.device;
  g.stats = RenderStats();
  device.BeginFrame(Screen::width(), Screen::height());
  RenderPipeline::SortedCameras(g.cameras);
  bool screenCleared = false;
  for (Camera* cam : g.cameras) {
    if (cam->targetTexture() == nullptr) screenCleared = true;
    RenderPipeline::RenderCamera(device, *cam, g.stats);
  }
  if (!screenCleared) {
    // No camera draws to the screen: show black rather than stale buffer contents.
    PassDesc pass;
    pass.viewport = Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    pass.clearColor = pass.clearDepth = true;
    pass.clear = Color::black;
    device.BeginPass(pass);
  }
  Overlay::Render(device, g.stats);
  device.EndFrame();
  ++g.frames;
  // The counter has just been raised, so a request for frame 1 is met by the first RenderFrame
  // after Initialize. This must stay ahead of the swap, which leaves the back buffer's contents
  // undefined.
  if (g.screenshotFrame == g.frames && !g.screenshotPath.empty()) {
    if (!SaveScreenshot(g.screenshotPath)) Debug::LogWarning("Screenshot skipped: no rendered frame (headless?)");
    // Cleared after a failure too, so a request is tried once.
    g.screenshotPath.clear();
  }
  if (present) Platform::SwapWindow();
}

// Refers to the live counters, which the next RenderFrame resets; copy them to keep them.
const RenderStats& Graphics::lastFrameStats() {
  return g.stats;
}
int Graphics::renderedFrameCount() {
  return g.frames;
}

bool Graphics::ReadScreenPixels(std::vector<Color32>& out, int& width, int& height) {
  return g.device && g.device->ReadScreen(out, width, height);
}

void Graphics::RequestScreenshot(const std::string& path, int frame) {
  // One request is held at a time; a newer one replaces it.
  g.screenshotPath = path;
  g.screenshotFrame = frame;
}

bool Graphics::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  if (!ReadScreenPixels(g.pixels, w, h)) return false;
  if (!WritePng(path, g.pixels, w, h)) return false;
  Debug::Log("Screenshot written: " + path);
  return true;
}

}  // namespace Engine
