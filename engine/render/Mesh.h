#pragma once
// A procedural mesh: vertices, normals, uvs, colours and one triangle list per sub-mesh.
// Triangles are clockwise seen from the front (left-handed), so RecalculateNormals points
// normals toward the viewer. Setters copy into kept buffers: rebuilding a mesh of the same
// size every frame does not allocate.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"

namespace Engine {

struct GpuMesh;  // owned by the GL device

class Mesh final : public Object {
 public:
  static constexpr int kMaxVertices = 1 << 20;
  static constexpr int kMaxSubMeshes = 16;

  static std::shared_ptr<Mesh> Create(std::string name = "Mesh");
  // A copy of the data (not of the GPU buffers).
  std::shared_ptr<Mesh> Clone() const;
  ~Mesh() override;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  void SetVertices(const std::vector<Vector3>& v);
  void SetVertices(const Vector3* v, int count);
  void SetNormals(const std::vector<Vector3>& n);  // empty, or one per vertex
  void SetUVs(const std::vector<Vector2>& uv);
  void SetColors(const std::vector<Color>& c);
  void set_vertices(const std::vector<Vector3>& v) { SetVertices(v); }
  void set_triangles(const std::vector<int>& t) { SetTriangles(t, 0); }
  void set_normals(const std::vector<Vector3>& n) { SetNormals(n); }

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void set_subMeshCount(int count);
  // Indices must be in range of the vertices and a multiple of 3; otherwise logged and refused.
  bool SetTriangles(const std::vector<int>& triangles, int subMesh = 0);
  bool SetTriangles(const int* triangles, int count, int subMesh = 0);
  const std::vector<int>& GetTriangles(int subMesh = 0) const;
  // Every sub-mesh's triangles, in order.
  std::vector<int> triangles() const;
  int indexCount() const;

  void RecalculateNormals();  // per-vertex, area-weighted face normals
  void RecalculateBounds();
  // Removes all vertex data and triangles (keeps the buffers' capacity).
  void Clear();
  const Bounds& bounds() const { return bounds_; }
  void set_bounds(const Bounds& b) { bounds_ = b; }

  // Bumped on every change; the device re-uploads when it differs from what it holds.
  std::uint32_t version() const { return version_; }
  GpuMesh* gpu = nullptr;

 private:
  explicit Mesh(std::string name);
  void Touch() { ++version_; }
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<std::vector<int>> subMeshes_;
  Bounds bounds_;
  std::uint32_t version_ = 1;
};

// The device side frees GPU buffers of a mesh or texture being destroyed (set by the GL device).
using GpuReleaseFn = void (*)(void* resource, int kind);
void SetGpuReleaseHook(GpuReleaseFn fn);
void ReleaseGpuResource(void* resource, int kind);  // kind: 0 mesh, 1 texture

}  // namespace Engine
