/*
 * Holds the CPU copy of a mesh and checks data as it comes in. Vertices go first, because
 * attribute counts and triangle indices are tested against the current vertex count. A refused
 * call logs an error and leaves the old data in place, while an accepted one raises the version
 * that the device compares. GPU buffers are freed through a hook, so this code needs no knowledge
 * of the device.
 */
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"

namespace Engine {
namespace {
GpuReleaseFn g_release = nullptr;
// GetTriangles returns a reference, so its empty answer must be an object that outlives the call.
const std::vector<int> kNoTriangles;
}  // namespace

void SetGpuReleaseHook(GpuReleaseFn fn) {
  g_release = fn;
}
void ReleaseGpuResource(void* resource, int kind) {
  // With no hook set, this does nothing.
  if (g_release != nullptr) g_release(resource, kind);
}

Mesh::Mesh(std::string name) {
  set_name(std::move(name));
  // One sub-mesh exists from the start, so SetTriangles with index 0 works on a new mesh.
  subMeshes_.resize(1);
}

Mesh::~Mesh() {
  if (gpu != nullptr) ReleaseGpuResource(this, 0);
}

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
  return std::shared_ptr<Mesh>(new Mesh(std::move(name)));
}

// The clone's gpu pointer stays null, so destroying it never releases the original's buffers. Its
// version starts again at 1.
std::shared_ptr<Mesh> Mesh::Clone() const {
  auto m = Create(name());
  m->vertices_ = vertices_;
  m->normals_ = normals_;
  m->uv_ = uv_;
  m->colors_ = colors_;
  m->subMeshes_ = subMeshes_;
  m->bounds_ = bounds_;
  return m;
}

void Mesh::SetVertices(const std::vector<Vector3>& v) {
  SetVertices(v.data(), static_cast<int>(v.size()));
}

void Mesh::SetVertices(const Vector3* v, int count) {
  if (count < 0 || count > kMaxVertices) {
    Debug::LogError("Mesh.vertices: too many vertices", this);
    return;
  }
  vertices_.assign(v, v + count);
  // Attributes of another length no longer match; drop them as the engine does.
  if (normals_.size() != vertices_.size()) normals_.clear();
  // Attributes survive when the count is unchanged, so a mesh that only moves its vertices keeps
  // its uvs and colours, and also its old normals until they are recalculated.
  if (uv_.size() != vertices_.size()) uv_.clear();
  if (colors_.size() != vertices_.size()) colors_.clear();
  RecalculateBounds();
  Touch();
}

void Mesh::SetNormals(const std::vector<Vector3>& n) {
  // An empty list is accepted and removes the normals.
  if (!n.empty() && n.size() != vertices_.size()) {
    Debug::LogError("Mesh.normals: count differs from the vertex count", this);
    return;
  }
  normals_.assign(n.begin(), n.end());
  Touch();
}

void Mesh::SetUVs(const std::vector<Vector2>& uv) {
  if (!uv.empty() && uv.size() != vertices_.size()) {
    Debug::LogError("Mesh.uv: count differs from the vertex count", this);
    return;
  }
  uv_.assign(uv.begin(), uv.end());
  Touch();
}

void Mesh::SetColors(const std::vector<Color>& c) {
  if (!c.empty() && c.size() != vertices_.size()) {
    Debug::LogError("Mesh.colors: count differs from the vertex count", this);
    return;
  }
  colors_.assign(c.begin(), c.end());
  Touch();
}

void Mesh::set_subMeshCount(int count) {
  if (count < 1 || count > kMaxSubMeshes) {
    Debug::LogError("Mesh.subMeshCount out of range", this);
    return;
  }
  // Shrinking drops the last lists with their triangles; growing adds empty ones.
  subMeshes_.resize(static_cast<std::size_t>(count));
  Touch();
}

bool Mesh::SetTriangles(const std::vector<int>& triangles, int subMesh) {
  return SetTriangles(triangles.data(), static_cast<int>(triangles.size()), subMesh);
}

bool Mesh::SetTriangles(const int* triangles, int count, int subMesh) {
  if (subMesh < 0 || subMesh >= subMeshCount()) {
    Debug::LogError("Mesh.SetTriangles: sub-mesh index out of range", this);
    return false;
  }
  if (count < 0 || count % 3 != 0) {
    Debug::LogError("Mesh.SetTriangles: the index count must be a multiple of 3", this);
    return false;
  }
  const int n = vertexCount();
  // All indices are checked before anything is stored, so a bad one can't leave the list half
  // replaced. With 4 vertices, 0 to 3 pass and 4 is refused.
  for (int i = 0; i < count; ++i) {
    if (triangles[i] < 0 || triangles[i] >= n) {
      Debug::LogError("Mesh.SetTriangles: an index is out of the vertex range", this);
      return false;
    }
  }
  subMeshes_[static_cast<std::size_t>(subMesh)].assign(triangles, triangles + count);
  Touch();
  return true;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) return kNoTriangles;
  return subMeshes_[static_cast<std::size_t>(subMesh)];
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  all.reserve(static_cast<std::size_t>(indexCount()));
  // The indices need no shifting, since the sub-meshes share one vertex array.
  for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

int Mesh::indexCount() const {
  std::size_t n = 0;
  for (const auto& s : subMeshes_) n += s.size();
  return static_cast<int>(n);
}

// Sums face normals over all sub-meshes, so a vertex shared by several triangles is smoothed,
// while one used by a single triangle keeps that face's flat normal.
void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3(0.0f));
  for (const auto& tris : subMeshes_) {
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      const Vector3& a = vertices_[static_cast<std::size_t>(tris[i])];
      const Vector3& b = vertices_[static_cast<std::size_t>(tris[i + 1])];
      const Vector3& c = vertices_[static_cast<std::size_t>(tris[i + 2])];
      // For (0,0,0), (0,0,1), (1,0,1), clockwise from above, this gives (0,1,0): length 1 for an
      // area of 0.5.
      const Vector3 n = glm::cross(b - a, c - a);  // length = twice the area: area weighting
      for (int k = 0; k < 3; ++k) normals_[static_cast<std::size_t>(tris[i + static_cast<std::size_t>(k)])] += n;
    }
  }
  for (auto& n : normals_) {
    const float len = glm::length(n);
    // A vertex with no triangles, or whose normals cancel out, has no direction to normalise and
    // gets straight up instead of a division by zero.
    n = len > 1e-12f ? n / len : Vector3(0.0f, 1.0f, 0.0f);
  }
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
  // lies away from it.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const auto& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  // Each list is emptied on its own, so the sub-mesh count stays as it was.
  for (auto& s : subMeshes_) s.clear();
  bounds_ = Bounds();
  Touch();
}

}  // namespace Engine
