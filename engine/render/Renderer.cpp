/*
 * Keeps a list of enabled renderers, manages their material slots, and turns a mesh and a
 * transform into world bounds. Enabling appends a renderer to the shared list and disabling
 * removes it; each renderer remembers its own position there. materials_ and owned_ are parallel
 * arrays, so code that resizes one must resize the other. MeshRenderer gets its mesh from the
 * MeshFilter on its game object and recomputes bounds only when the mesh or transform has changed.
 */
#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {
std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> r;
  return r;
}
const std::shared_ptr<Material> kNoMaterial;
}  // namespace

// This is the live list: enabling or disabling a renderer while iterating over it changes its size
// and order.
const std::vector<Renderer*>& Renderer::all() {
  return Registry();
}

// A component normally leaves the registry when disabled; this covers a teardown that skipped it.
Renderer::~Renderer() {
  Unregister();
}

void Renderer::OnComponentEnabled() {
  Behaviour::OnComponentEnabled();
  // A repeated enable must not list the same renderer twice.
  if (registryIndex_ >= 0) return;
  registryIndex_ = static_cast<int>(Registry().size());
  Registry().push_back(this);
}

void Renderer::OnComponentDisabled() {
  Behaviour::OnComponentDisabled();
  Unregister();
}

void Renderer::Unregister() {
  auto& r = Registry();
  if (registryIndex_ < 0 || registryIndex_ >= static_cast<int>(r.size())) return;
  // Swap-back removal: draw order comes from sorting, not from the registry.
  Renderer* last = r.back();
  r[static_cast<std::size_t>(registryIndex_)] = last;
  // If this renderer is itself the last entry, this writes its own index back, so the reset to -1
  // has to come afterwards. With four entries and index 1 leaving, entry 3 moves to slot 1.
  last->registryIndex_ = registryIndex_;
  r.pop_back();
  registryIndex_ = -1;
}

Matrix4x4 Renderer::DrawMatrix() const {
  const Transform* t = transform();
  return t != nullptr ? t->localToWorldMatrix() : Matrix4x4(1.0f);
}

const std::shared_ptr<Material>& Renderer::sharedMaterialPtr() const {
  return materials_.empty() ? kNoMaterial : materials_[0];
}

Material* Renderer::material() {
  if (materials_.empty()) return nullptr;
  if (!owned_[0] && materials_[0]) {
    materials_[0] = Material::Create(*materials_[0]);
    materials_[0]->set_name(materials_[0]->name() + " (Instance)");
    owned_[0] = true;
  }
  return materials_[0].get();
}

// Marking the slot as owned makes material() return this very object instead of copying it.
void Renderer::set_material(std::shared_ptr<Material> m) {
  if (materials_.empty()) {
    materials_.push_back(std::move(m));
    owned_.push_back(true);
    return;
  }
  materials_[0] = std::move(m);
  owned_[0] = true;
}

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) {
    materials_.push_back(std::move(m));
    owned_.push_back(false);
    return;
  }
  materials_[0] = std::move(m);
  owned_[0] = false;
}

void Renderer::set_sharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  if (static_cast<int>(m.size()) > kMaxMaterials) {
    Debug::LogError("Renderer.sharedMaterials: too many materials", this);
    // The list is cut, not rejected: of ten materials the first eight are still applied.
    m.resize(kMaxMaterials);
  }
  materials_ = std::move(m);
  owned_.assign(materials_.size(), false);
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    // Null slots stay null, and slots already owned keep their material, so repeated calls return
    // the same objects.
    if (!owned_[i] && materials_[i]) {
      materials_[i] = Material::Create(*materials_[i]);
      materials_[i]->set_name(materials_[i]->name() + " (Instance)");
      owned_[i] = true;
    }
  }
  return materials_;
}

Mesh* MeshFilter::mesh() {
  if (mesh_ && !owned_) {
    mesh_ = mesh_->Clone();
    mesh_->set_name(mesh_->name() + " Instance");
    owned_ = true;
  }
  return mesh_.get();
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
  const Vector3 c = Vector3(m * Vector4(local.center, 1.0f));
  // Each world extent sums the absolute matrix terms times the local extents, which encloses the
  // rotated box. Extents (1, 2, 3) turned 90 degrees about z become (2, 1, 3).
  Vector3 e(0.0f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * local.extents[j];
  Bounds b;
  b.center = c;
  b.extents = e;
  return b;
}

MeshFilter* MeshRenderer::filter() const {
  if (filter_ == nullptr && gameObject() != nullptr) filter_ = gameObject()->GetComponent<MeshFilter>();
  return filter_;
}

Bounds MeshRenderer::bounds() const {
  const MeshFilter* f = filter();
  const Mesh* mesh = f != nullptr ? f->sharedMesh() : nullptr;
  const Transform* t = transform();
  if (mesh == nullptr || t == nullptr) return Bounds(t != nullptr ? t->position() : Vector3(0.0f), Vector3(0.0f));
  // cachedMesh_ starts null, so the first call with a mesh fills the cache whatever the version
  // numbers are.
  if (mesh != cachedMesh_ || mesh->version() != cachedMeshVersion_ || t->worldVersion() != cachedTransformVersion_) {
    cachedBounds_ = TransformBounds(mesh->bounds(), t->localToWorldMatrix());
    cachedMesh_ = mesh;
    cachedMeshVersion_ = mesh->version();
    cachedTransformVersion_ = t->worldVersion();
  }
  return cachedBounds_;
}

Mesh* MeshRenderer::MeshForCamera(const Camera&) {
  MeshFilter* f = filter();
  return f != nullptr ? f->sharedMesh() : nullptr;
}

}  // namespace Engine
