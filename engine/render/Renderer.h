#pragma once
// Renderers draw a mesh with one material per sub-mesh. Material copy-on-write:
// `sharedMaterial` is the material as given (shared with anyone else holding it);
// `material` first replaces it by a copy owned by this renderer (once), then returns that copy.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

class Camera;

class Renderer : public Behaviour {
 public:
  static constexpr int kMaxMaterials = 8;
  ~Renderer() override;

  // Copy-on-write access, first material.
  Material* material();
  void set_material(std::shared_ptr<Material> m);  // becomes this renderer's own material
  Material* sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0].get(); }
  const std::shared_ptr<Material>& sharedMaterialPtr() const;
  void set_sharedMaterial(std::shared_ptr<Material> m);
  // All materials; `materials()` copies every shared one first.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void set_sharedMaterials(std::vector<std::shared_ptr<Material>> m);
  const std::vector<std::shared_ptr<Material>>& materials();
  int materialCount() const { return static_cast<int>(materials_.size()); }

  // An extra queue offset inside the material's queue (sorting only).
  int sortingOrder() const { return sortingOrder_; }
  void set_sortingOrder(int v) { sortingOrder_ = v; }

  // World-space bounds of what this renderer draws.
  virtual Bounds bounds() const = 0;
  // The mesh to draw for this camera (particles and text rebuild theirs), or null to skip.
  virtual Mesh* MeshForCamera(const Camera& camera) = 0;
  // Object-to-world matrix used for drawing.
  virtual Matrix4x4 DrawMatrix() const;

  int registryIndex() const { return registryIndex_; }
  static const std::vector<Renderer*>& all();  // enabled renderers in an active hierarchy

 protected:
  Renderer() = default;
  void OnComponentEnabled() override;
  void OnComponentDisabled() override;

 private:
  void Unregister();
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;  // which entries are this renderer's own copies
  int sortingOrder_ = 0;
  int registryIndex_ = -1;
};

// Holds the mesh of a game object. `mesh` is copy-on-write like `material`.
class MeshFilter final : public Component {
 public:
  Mesh* sharedMesh() const { return mesh_.get(); }
  const std::shared_ptr<Mesh>& sharedMeshPtr() const { return mesh_; }
  void set_sharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    owned_ = false;
  }
  Mesh* mesh();
  void set_mesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    owned_ = true;
  }

 private:
  std::shared_ptr<Mesh> mesh_;
  bool owned_ = false;
};

class MeshRenderer final : public Renderer {
 public:
  Bounds bounds() const override;
  Mesh* MeshForCamera(const Camera& camera) override;

 private:
  mutable MeshFilter* filter_ = nullptr;
  mutable Bounds cachedBounds_;
  mutable std::uint32_t cachedTransformVersion_ = 0;
  mutable std::uint32_t cachedMeshVersion_ = 0;
  mutable const Mesh* cachedMesh_ = nullptr;
  MeshFilter* filter() const;
};

// World AABB of a local AABB under a matrix.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

}  // namespace Engine
