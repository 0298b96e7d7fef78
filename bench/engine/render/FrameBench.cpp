// Frame submission cost. Runs on the null device (pure CPU: culling, sorting, submission)
// and, when a GL context can be opened (offscreen driver or a display), on GL.
// Baseline in the same run: the same frame written directly (the "direct loop"): the frustum of
// the camera, every renderer's mesh bounds moved to the world and culled, the visible draw calls
// sorted by material and mesh into a reused list and sent to the device in one pass. The empty
// frame is printed for scale. Goal: the pipeline's frame within 1.5x the direct loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchVerdict.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Characters.h"
#include "engine/render/Frustum.h"
#include "engine/render/Graphics.h"
#include "engine/render/Models.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"

using namespace Engine;

namespace {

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

void RunFrames(benchmark::State& state, bool populated) {
  BuildScene(populated);
  for (int i = 0; i < 5; ++i) Graphics::RenderFrame(false);  // warm-up: uploads, atlases
  for (auto _ : state) Graphics::RenderFrame(false);
  state.counters["drawCalls"] = Graphics::lastFrameStats().drawCalls;
}

// The populated frame done directly: what the pipeline adds on top of culling, sorting and
// submitting the same renderers by hand.
void RunDirect(benchmark::State& state) {
  BuildScene(true);
  for (int i = 0; i < 5; ++i) Graphics::RenderFrame(false);
  const int pipelineDraws = Graphics::lastFrameStats().drawCalls;
  RenderDevice& device = *ActiveDevice();
  Camera* cam = Camera::allCameras()[0];
  struct Item {
    DrawCall call;
    Bounds local;
  };
  std::vector<Item> items;
  for (Renderer* r : Renderer::all()) {
    Mesh* m = r->MeshForCamera(*cam);
    if (m == nullptr) continue;
    for (int s = 0; s < m->subMeshCount(); ++s)
      items.push_back(
          Item{DrawCall{m, s, r->sharedMaterials()[0].get(), r->DrawMatrix(), nullptr, 0, -1}, m->bounds()});
  }
  std::vector<const DrawCall*> visible;
  visible.reserve(items.size());
  PassDesc pass;
  pass.viewport = Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  pass.clearColor = pass.clearDepth = true;
  for (auto _ : state) {
    pass.viewProjection = cam->viewProjectionMatrix();
    const Frustum frustum = Frustum::FromMatrix(pass.viewProjection);
    visible.clear();
    for (const Item& item : items)
      if (frustum.Intersects(TransformBounds(item.local, item.call.model))) visible.push_back(&item.call);
    std::sort(visible.begin(), visible.end(), [](const DrawCall* a, const DrawCall* b) {
      return a->material != b->material ? a->material < b->material : a->mesh < b->mesh;
    });
    device.BeginFrame(Screen::width(), Screen::height());
    device.BeginPass(pass);
    for (const DrawCall* c : visible) device.Draw(*c);
    device.EndFrame();
  }
  state.counters["drawCalls"] = static_cast<double>(visible.size());
  // Fewer or more draws than the pipeline's frame would be different work.
  if (static_cast<int>(visible.size()) != pipelineDraws)
    state.SkipWithError("the direct loop does not draw what the pipeline draws");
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
  if (Kind == 0) RunFrames(state, false);
  if (Kind == 1) RunFrames(state, true);
  if (Kind == 2) RunDirect(state);
}

BENCHMARK(BM_Frame<false, 0>)->Name("null/empty frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<false, 1>)->Name("null/300 boxes + 15 characters")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<false, 2>)->Name("null/direct loop")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<true, 0>)->Name("gl/empty frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<true, 1>)->Name("gl/300 boxes + 15 characters")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<true, 2>)->Name("gl/direct loop")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // GL without a display: the offscreen driver renders through Mesa with no X server.
  if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  BenchVerdict::Goals goals;
  goals.Ratio("null/300 boxes + 15 characters", "null/direct loop", 1.5);
  goals.Ratio("gl/300 boxes + 15 characters", "gl/direct loop", 1.5, /*optional=*/true);
  return BenchVerdict::Run(argc, argv, goals);
}
