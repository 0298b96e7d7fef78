/*
 * Casts a fan of rays against obstacleMask in every LateUpdate and turns the end points into a
 * triangle-fan mesh, while Update feeds colour, radius and position to the material. Separately, a
 * routine waits kSearchInterval between searches that refill visibleTargets and raise OnView or
 * OnNotView. ViewCast serves both the evenly spaced fan and FindEdge, which narrows down the angle
 * where the outline breaks between two neighbouring rays.
 */
#include "src/vision/FieldOfView3D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace GameWorld::Vision {
namespace {

// Looked up once: a name lookup per frame would hash the string every time.
int ColorId() {
  static const int id = Engine::Shader::PropertyToID("_Color");
  return id;
}
int RadiusId() {
  static const int id = Engine::Shader::PropertyToID("_Radius");
  return id;
}
int PlayerPositionId() {
  static const int id = Engine::Shader::PropertyToID("_PlayerPosition");
  return id;
}

bool IsZero(const Engine::Vector3& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

}  // namespace

FieldOfView3D::~FieldOfView3D() = default;

// The first routine is left to Start; without the hasStarted check an object could end up running
// two searches side by side.
void FieldOfView3D::OnEnable() {
  // Routines end when the object is hidden (ghost, camera monitor); coming back resumes the search.
  if (hasStarted()) StartCoroutine(FindTargetsWithDelay(kSearchInterval));
}

void FieldOfView3D::Start() {
  viewMesh = Engine::Mesh::Create("View Mesh");
  // A configured filter wins; only without one is the object's own filter looked up.
  if (viewMeshFilter == nullptr) viewMeshFilter = GetComponent<Engine::MeshFilter>();
  if (viewMeshFilter != nullptr) {
    viewMeshFilter->set_mesh(viewMesh);
  } else {
    Engine::Debug::LogError("FieldOfView3D has no mesh filter for its view mesh", this);
  }
  render = GetComponent<Engine::MeshRenderer>();
  player = transform();
  StartCoroutine(FindTargetsWithDelay(kSearchInterval));
}

void FieldOfView3D::Update() {
  if (render == nullptr) return;
  Engine::Material* material = render->material();
  if (material == nullptr) return;
  material->SetColor(ColorId(), FadeOffColor);
  // Switched off, the colour just set is overwritten with transparent black and the radius keeps
  // its last value.
  if (ON) {
    material->SetFloat(RadiusId(), FadeOffRadius);
  } else {
    material->SetColor(ColorId(), Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  }
  if (player != nullptr) {
    const Engine::Vector3 p = player->position();
    material->SetVector(PlayerPositionId(), Engine::Vector4(p.x, p.y, p.z, 0.0f));
  }
}

void FieldOfView3D::LateUpdate() {
  DrawFieldOfView();
}

// The wait comes first, so a newly started routine searches only after one delay. Clearing eventos
// skips the searches but keeps the routine alive, so setting it again needs no restart.
Engine::Routine FieldOfView3D::FindTargetsWithDelay(float delay) {
  while (true) {
    co_await Engine::WaitForSeconds{delay};
    if (eventos) FindVisibleTargets();
  }
}

// Zero degrees points along +z and angles grow towards +x, so 90 gives (1, 0, 0). A local angle is
// first turned by the object's yaw. The y part is always 0, which keeps the rays horizontal.
Engine::Vector3 FieldOfView3D::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
  if (!angleIsGlobal) angleInDegrees += transform()->eulerAngles().y;
  const float a = angleInDegrees * Engine::Mathf::kDeg2Rad;
  return Engine::Vector3(std::sin(a), 0.0f, std::cos(a));
}

FieldOfView3D::ViewCastInfo FieldOfView3D::ViewCast(float globalAngle) const {
  const Engine::Vector3 dir = DirFromAngle(globalAngle, true);
  const Engine::Vector3 origin = transform()->position();
  Engine::RaycastHit hit;
  ViewCastInfo info;
  info.angle = globalAngle;
  if (Engine::Physics::Raycast(origin, dir, hit, viewRadius, obstacleMask)) {
    info.hit = true;
    info.point = hit.point;
    info.dst = hit.distance;
  } else {
    // A miss still gets a point at full radius and a distance, so callers can draw and compare it
    // like a hit.
    info.hit = false;
    info.point = origin + dir * viewRadius;
    info.dst = viewRadius;
  }
  return info;
}

// Bisects the angle between two rays that disagree. For rays at 10 and 12 degrees the first cast
// is at 11; if it matches the first ray the next is at 11.5, otherwise at 10.5. Four rounds shrink
// the gap to 2 / 16 = 0.125 degrees. A point left at zero means that its bound never moved, and
// DrawFieldOfView leaves it out.
FieldOfView3D::EdgeInfo FieldOfView3D::FindEdge(const ViewCastInfo& minViewCast,
                                                const ViewCastInfo& maxViewCast) const {
  float minAngle = minViewCast.angle;
  float maxAngle = maxViewCast.angle;
  EdgeInfo edge;
  const int iterations = std::clamp(edgeResolveIterations, 0, kMaxEdgeResolveIterations);
  for (int i = 0; i < iterations; ++i) {
    const float angle = (minAngle + maxAngle) * 0.5f;
    const ViewCastInfo middle = ViewCast(angle);
    // Always measured against the first ray, not the moving bound.
    const bool dstThresholdExceeded = std::fabs(minViewCast.dst - middle.dst) > edgeDstThreshold;
    if (middle.hit == minViewCast.hit && !dstThresholdExceeded) {
      minAngle = angle;
      edge.pointA = middle.point;
    } else {
      maxAngle = angle;
      edge.pointB = middle.point;
    }
  }
  return edge;
}

void FieldOfView3D::DrawFieldOfView() {
  Engine::Transform* self = transform();
  const float yaw = self->eulerAngles().y;
  // 360 degrees at resolution 1 gives 360 steps and 361 rays. Resolution 10 would give 3600, cut
  // to 2048; each step then widens to about 0.176 degrees, so the fan still spans the whole angle.
  int stepCount = Engine::Mathf::RoundToInt(viewAngle * meshResolution);
  if (stepCount > kMaxSteps) stepCount = kMaxSteps;
  lastStepCount_ = std::max(stepCount, 0);
  lastEdgeCount_ = 0;
  viewPoints_.clear();
  if (stepCount > 0) {
    // Rays, plus at most two refined points between each pair: reserved once per size.
    const std::size_t most = static_cast<std::size_t>(stepCount) * 3 + 1;
    if (viewPoints_.capacity() < most) viewPoints_.reserve(most);
    const float stepAngleSize = viewAngle / static_cast<float>(stepCount);
    ViewCastInfo oldViewCast;
    for (int i = 0; i <= stepCount; ++i) {
      // The fan is centred on the yaw: a view angle of 90 at yaw 0 runs from -45 to 45.
      const float angle = yaw - viewAngle * 0.5f + stepAngleSize * static_cast<float>(i);
      const ViewCastInfo newViewCast = ViewCast(angle);
      if (i > 0) {
        const bool dstThresholdExceeded = std::fabs(oldViewCast.dst - newViewCast.dst) > edgeDstThreshold;
        // An edge lies between two rays when just one hits, or when both hit at clearly different
        // depths. Two misses share the distance viewRadius and need no refinement.
        if (oldViewCast.hit != newViewCast.hit || (oldViewCast.hit && newViewCast.hit && dstThresholdExceeded)) {
          const EdgeInfo edge = FindEdge(oldViewCast, newViewCast);
          ++lastEdgeCount_;
          // The near side goes in before the far side, and both before the new ray's point,
          // because the triangles join points in the order they are stored.
          if (!IsZero(edge.pointA)) viewPoints_.push_back(edge.pointA);
          if (!IsZero(edge.pointB)) viewPoints_.push_back(edge.pointB);
        }
      }
      viewPoints_.push_back(newViewCast.point);
      oldViewCast = newViewCast;
    }
  }

  const int pointCount = static_cast<int>(viewPoints_.size());
  // One extra vertex holds the centre of the fan: 361 points make 362 vertices and 360 triangles.
  // Fewer than two points make no triangle.
  const int vertexCount = pointCount + 1;
  const int triangleCount = std::max(pointCount - 1, 0);
  vertices_.resize(static_cast<std::size_t>(vertexCount));
  triangles_.resize(static_cast<std::size_t>(triangleCount) * 3);
  vertices_[0] = Engine::Vector3(0.0f);
  // Ray points are in world space, but the mesh is kept relative to this object, whose own
  // position is vertex 0.
  for (int k = 0; k < pointCount; ++k) vertices_[k + 1] = self->InverseTransformPoint(viewPoints_[k]);
  for (int k = 0; k < triangleCount; ++k) {
    // Neighbouring triangles share a side: (0, 1, 2), then (0, 2, 3), and so on.
    triangles_[k * 3] = 0;
    triangles_[k * 3 + 1] = k + 1;
    triangles_[k * 3 + 2] = k + 2;
  }

  if (!viewMesh) return;
  // Cleared before refilling, since the new fan may have fewer vertices than the old triangles
  // refer to.
  viewMesh->Clear();
  viewMesh->SetVertices(vertices_.data(), vertexCount);
  viewMesh->SetTriangles(triangles_.data(), static_cast<int>(triangles_.size()));
  viewMesh->RecalculateNormals();
}

bool FieldOfView3D::HasEventTag(const Engine::Transform& target) const {
  const std::string& tag = target.gameObject()->tag();
  return std::find(TAGS.begin(), TAGS.end(), tag) != TAGS.end();
}

void FieldOfView3D::RaiseNotView() {
  OnNotView.Invoke();
}

void FieldOfView3D::FindVisibleTargets() {
  // The list describes the latest search only. Nothing filters duplicates, so a transform with two
  // colliders in range can be listed twice.
  visibleTargets.clear();
  const Engine::Vector3 origin = transform()->position();
  const int found = Engine::Physics::OverlapSphere(origin, viewRadius, targetsInRadius_, targetMask);
  if (found == 0) {
    RaiseNotView();
    if (debug) Engine::Debug::Log("<color=yellow>No View</color>", this);
  }
  const float halfAngle = viewAngle * 0.5f;
  const Engine::Vector3 forward = transform()->forward();
  const Engine::Vector3 up = transform()->up();
  // Indexed: a listener may run a query that reuses the physics results.
  for (std::size_t i = 0; i < targetsInRadius_.size(); ++i) {
    Engine::Collider* collider = targetsInRadius_[i];
    if (collider == nullptr) continue;
    Engine::Transform* target = collider->transform();
    const Engine::Vector3 toTarget = target->position() - origin;
    const Engine::Vector3 dirToTarget = Engine::Vec::Normalize(toTarget);
    const bool tagged = HasEventTag(*target);
    if (Engine::Vec::Angle(forward, dirToTarget) > halfAngle && tagged) RaiseNotView();
    if (Engine::Vec::Angle(up, dirToTarget) < halfAngle) {
      const float dstToTarget = Engine::Vec::Magnitude(toTarget);
      Engine::RaycastHit hit;
      float d = 0.0f;
      // On a hit, d is the distance to the first collider in targetMask, triggers included, rather
      // than to the target's position. The wall test reaches slightly past it: a hit at 3.2 is
      // tested to 3.3.
      if (Engine::Physics::Raycast(origin, dirToTarget, hit, dstToTarget, targetMask,
                                   Engine::QueryTriggerInteraction::Collide)) {
        d = hit.distance;
      }
      if (!Engine::Physics::Raycast(origin, dirToTarget, d + 0.1f, obstacleMask,
                                    Engine::QueryTriggerInteraction::Ignore)) {
        // The cap limits only the list; a tagged target beyond it still raises OnView.
        if (visibleTargets.size() < static_cast<std::size_t>(Engine::Physics::kMaxResults))
          visibleTargets.push_back(target);
        if (tagged) {
          OnView.Invoke();
          if (debug) Engine::Debug::Log("<color=green>View</color>", this);
        }
      }
      // A second look with the engine's default trigger rule, as the hiding test has always been.
      if (tagged && Engine::Physics::Raycast(origin, dirToTarget, d + 0.1f, obstacleMask)) RaiseNotView();
    }
  }
}

}  // namespace GameWorld::Vision
