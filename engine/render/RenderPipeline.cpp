/*
 * RenderCamera opens a pass for one camera, filters the renderers by layer, frustum and content,
 * and splits the rest into one item per drawable sub-mesh. It sorts those items and submits them
 * in that order. The item list is shared and refilled for each camera, so its pointers serve only
 * the current call and calls must not overlap.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace Engine::RenderPipeline {
namespace {

// distance is squared and measured from the eye to the centre of the renderer's bounds, so all
// sub-meshes of one renderer share it.
struct DrawItem {
  Renderer* renderer;
  Mesh* mesh;
  Material* material;
  int subMesh;
  int queue;
  float distance;
};

std::vector<DrawItem>& Items() {
  static std::vector<DrawItem> items = [] {
    std::vector<DrawItem> v;
    v.reserve(1024);
    return v;
  }();
  return items;
}

// Queues are equal once the second test is reached, so the two distance rules never meet within
// one queue. Comparing addresses gives no meaningful order, only grouping.
bool Before(const DrawItem& a, const DrawItem& b) {
  if (a.queue != b.queue) return a.queue < b.queue;
  if (a.queue > RenderQueue::kTransparentQueueStart) return a.distance > b.distance;  // back to front
  // Opaque: group by shader and material to save state changes, then front to back.
  if (a.material->shader() != b.material->shader()) return a.material->shader() < b.material->shader();
  if (a.material != b.material) return a.material < b.material;
  return a.distance < b.distance;
}

}  // namespace

void SortedCameras(std::vector<Camera*>& out) {
  out.clear();
  for (Camera* c : Camera::allCameras()) out.push_back(c);
  // Insertion sort: stable, and unlike std::stable_sort it needs no temporary buffer.
  auto before = [](const Camera* a, const Camera* b) {
    // Texture targets outrank depth: a texture camera of depth 5 comes before screen cameras of
    // depth 0 and 1.
    const bool at = a->targetTexture() != nullptr, bt = b->targetTexture() != nullptr;
    if (at != bt) return at;
    return a->depth() < b->depth();
  };
  for (std::size_t i = 1; i < out.size(); ++i) {
    Camera* c = out[i];
    std::size_t j = i;
    for (; j > 0 && before(c, out[j - 1]); --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

void RenderCamera(RenderDevice& device, Camera& camera, RenderStats& stats) {
  PassDesc pass;
  pass.target = camera.targetTexture().get();
  pass.viewport = camera.pixelRect();
  // Leaves before BeginPass, so a camera smaller than a pixel neither clears anything nor counts
  // in the stats.
  if (pass.viewport.width < 1.0f || pass.viewport.height < 1.0f) return;
  const CameraClearFlags clear = camera.clearFlags();
  // Skybox clears to the background colour just as SolidColor does.
  pass.clearColor = clear == CameraClearFlags::SolidColor || clear == CameraClearFlags::Skybox;
  pass.clearDepth = clear != CameraClearFlags::Nothing;
  pass.clear = camera.backgroundColor();
  pass.viewProjection = camera.viewProjectionMatrix();
  const Vector3 eye = camera.transform()->position();
  pass.cameraPosition = eye;
  device.BeginPass(pass);
  ++stats.cameras;

  const Frustum frustum = Frustum::FromMatrix(pass.viewProjection);
  const unsigned mask = static_cast<unsigned>(camera.cullingMask());
  auto& items = Items();
  items.clear();
  for (Renderer* r : Renderer::all()) {
    const int layer = r->gameObject()->layer();
    // A mask of 5 (binary 101) admits layers 0 and 2.
    if (((mask >> layer) & 1u) == 0) continue;
    const Bounds b = r->bounds();
    // Culling comes before MeshForCamera because that call can be costly: a particle system
    // rebuilds its mesh there.
    if (!frustum.Intersects(b)) {
      ++stats.culledRenderers;
      continue;
    }
    Mesh* mesh = r->MeshForCamera(camera);
    if (mesh == nullptr || mesh->vertexCount() == 0) continue;
    const auto& mats = r->sharedMaterials();
    if (mats.empty()) continue;
    ++stats.visibleRenderers;
    const Vector3 d = b.center - eye;
    const float dist = d.x * d.x + d.y * d.y + d.z * d.z;
    const int subs = mesh->subMeshCount();
    for (int s = 0; s < subs; ++s) {
      // Sub-meshes beyond the material list reuse its last entry: three sub-meshes with two
      // materials use 0, 1, 1.
      Material* m = mats[static_cast<std::size_t>(std::min<int>(s, static_cast<int>(mats.size()) - 1))].get();
      // Before dereferences the material without a check, so null ones must be dropped here.
      if (m == nullptr || m->shader() == nullptr) continue;
      if (mesh->GetTriangles(s).empty()) continue;
      // The sorting order shifts the queue itself, so it outweighs material and distance, and a
      // large one can carry an item across the transparent boundary.
      items.push_back(DrawItem{r, mesh, m, s, m->renderQueue() + r->sortingOrder(), dist});
    }
  }
  std::sort(items.begin(), items.end(), Before);
  DrawCall call;
  for (const DrawItem& it : items) {
    call.mesh = it.mesh;
    call.subMesh = it.subMesh;
    call.material = it.material;
    call.model = it.renderer->DrawMatrix();
    device.Draw(call);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(it.mesh->GetTriangles(it.subMesh).size() / 3);
  }
}

}  // namespace Engine::RenderPipeline
