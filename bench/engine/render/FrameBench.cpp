// Frame submission cost. Runs on the null device (pure CPU: culling, sorting, submission)
// and, when a GL context can be opened (offscreen driver or a display), on GL.
// Baselines in the same run: an empty frame, and the same draw calls sent straight to the
// device without the pipeline (the "raw loop").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Characters.h"
#include "engine/render/Graphics.h"
#include "engine/render/Models.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"

using namespace Engine;

namespace {

std::map<std::string, double> g_nsPerFrame;
std::map<std::string, int> g_drawCalls;

void BuildScene(bool populated) {
  GameObject* camGo = GameObject::Create("Camera");
  camGo->transform()->set_position({0, 30, -20});
  camGo->transform()->set_rotation(Quat::Euler(55, 0, 0));
  camGo->AddComponent<Camera>()->set_farClipPlane(200);
  if (!populated) return;
  auto box = Models::Box(Vector3(1));
  const Color palette[4] = {Color(0.8f, 0.3f, 0.3f), Color(0.3f, 0.8f, 0.3f), Color(0.3f, 0.3f, 0.8f), Color::gray};
  std::shared_ptr<Material> mats[4];
  for (int i = 0; i < 4; ++i) {
    mats[i] = Material::Create("Lit/Flat");
    mats[i]->set_color(palette[i]);
  }
  for (int i = 0; i < 300; ++i) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->set_position(
        {static_cast<float>(i % 20) * 2.0f - 20.0f, 0.5f, static_cast<float>(i / 20) * 2.0f - 10.0f});
    go->AddComponent<MeshFilter>()->set_sharedMesh(box);
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(mats[i % 4]);
  }
  for (int i = 0; i < 15; ++i) {
    BeanParts b = Characters::CreateBean(palette[i % 4], nullptr, i % 2 == 1);
    b.root->transform()->set_position({static_cast<float>(i) * 2.5f - 18.0f, 0.0f, 12.0f});
    TextRenderer* name = Characters::CreateNameplate("Player " + std::to_string(i + 1));
    name->transform()->set_position({static_cast<float>(i) * 2.5f - 18.0f, 1.6f, 12.0f});
  }
}

void RunFrames(benchmark::State& state, const std::string& key, bool populated) {
  BuildScene(populated);
  for (int i = 0; i < 5; ++i) Graphics::RenderFrame(false);  // warm-up: uploads, atlases
  double total = 0.0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Graphics::RenderFrame(false);
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  state.counters["drawCalls"] = Graphics::lastFrameStats().drawCalls;
  g_nsPerFrame[key] = total / static_cast<double>(frames);
  g_drawCalls[key] = Graphics::lastFrameStats().drawCalls;
}

// The same draw calls as the populated frame, straight to the device (no culling, sorting or
// per-renderer work): what the pipeline adds on top of the backend.
void RunRaw(benchmark::State& state, const std::string& key) {
  BuildScene(true);
  for (int i = 0; i < 5; ++i) Graphics::RenderFrame(false);
  RenderDevice& device = *ActiveDevice();
  Camera* cam = Camera::allCameras()[0];
  std::vector<DrawCall> calls;
  for (Renderer* r : Renderer::all()) {
    Mesh* m = r->MeshForCamera(*cam);
    if (m == nullptr) continue;
    for (int s = 0; s < m->subMeshCount(); ++s)
      calls.push_back(DrawCall{m, s, r->sharedMaterials()[0].get(), r->DrawMatrix(), nullptr, 0, -1});
  }
  PassDesc pass;
  pass.viewport = Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  pass.clearColor = pass.clearDepth = true;
  pass.viewProjection = cam->viewProjectionMatrix();
  double total = 0.0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    device.BeginFrame(Screen::width(), Screen::height());
    device.BeginPass(pass);
    for (const DrawCall& c : calls) device.Draw(c);
    device.EndFrame();
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  state.counters["drawCalls"] = static_cast<double>(calls.size());
  g_nsPerFrame[key] = total / static_cast<double>(frames);
}

struct Engine_ {
  explicit Engine_(bool gl) {
    RuntimeOptions o;
    o.fixedDt = 0.02;
    o.fast = true;
    Runtime::Initialize(o);
    PlatformOptions p;
    p.headless = !gl;
    p.width = 1280;
    p.height = 720;
    p.pacing = false;
    Platform::Initialize(p);
    Graphics::Initialize();
    ok = gl ? !Graphics::isNull() : true;
  }
  ~Engine_() {
    Graphics::Shutdown();
    Platform::Shutdown();
    Runtime::Shutdown();
  }
  bool ok;
};

template <bool GL, int Kind>
void BM_Frame(benchmark::State& state) {
  Engine_ e(GL);
  if (!e.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  const std::string backend = GL ? "gl" : "null";
  if (Kind == 0) RunFrames(state, backend + "/empty", false);
  if (Kind == 1) RunFrames(state, backend + "/300 boxes + 15 characters", true);
  if (Kind == 2) RunRaw(state, backend + "/raw loop");
}

BENCHMARK(BM_Frame<false, 0>)->Name("null/empty frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<false, 1>)->Name("null/300 boxes + 15 characters")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<false, 2>)->Name("null/raw device loop")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<true, 0>)->Name("gl/empty frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<true, 1>)->Name("gl/300 boxes + 15 characters")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<true, 2>)->Name("gl/raw device loop")->Unit(benchmark::kMicrosecond);

void PrintRatios(const std::string& backend) {
  const auto empty = g_nsPerFrame.find(backend + "/empty");
  const auto full = g_nsPerFrame.find(backend + "/300 boxes + 15 characters");
  const auto raw = g_nsPerFrame.find(backend + "/raw loop");
  if (empty == g_nsPerFrame.end() || full == g_nsPerFrame.end()) return;
  std::printf("%-5s frame of 300 boxes + 15 characters: %.1f us, %d draw calls; %.1fx an empty frame (%.1f us)",
              backend.c_str(), full->second / 1000.0, g_drawCalls[full->first], full->second / empty->second,
              empty->second / 1000.0);
  if (raw != g_nsPerFrame.end())
    std::printf(", %.2fx the raw device loop (%.1f us)", full->second / raw->second, raw->second / 1000.0);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  // GL without a display: the offscreen driver renders through Mesa with no X server.
  if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios("null");
  PrintRatios("gl");
  return 0;
}
