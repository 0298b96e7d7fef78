#pragma once
// The local player's field of view in the horizontal plane: a fan of rays against walls, rebuilt
// into a mesh after every frame's updates and drawn as the lit area (its material marks where
// other players' bodies may show), plus a throttled search for targets in view.
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Ref.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Types.h"
#include "engine/math/Color.h"

namespace Engine {
class Collider;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Transform;
}  // namespace Engine

namespace GameWorld::Vision {

class FieldOfView3D : public Engine::Behaviour {
 public:
  struct ViewCastInfo {
    bool hit = false;
    Engine::Vector3 point{0.0f};
    float dst = 0.0f;
    float angle = 0.0f;
  };
  struct EdgeInfo {
    Engine::Vector3 pointA{0.0f};
    Engine::Vector3 pointB{0.0f};
  };

  // Bounds on configured values, so a bad template cannot make a frame cast without end.
  static constexpr int kMaxSteps = 2048;
  static constexpr int kMaxEdgeResolveIterations = 32;
  static constexpr float kSearchInterval = 0.1f;

  float viewRadius = 5.0f;
  float viewAngle = 360.0f;
  int targetMask = 0;
  int obstacleMask = 0;
  std::vector<std::string> TAGS;
  std::vector<Engine::Transform*> visibleTargets;
  Engine::Ref<Engine::Transform> player;
  bool ON = true;
  bool debug = false;
  bool eventos = true;
  float FadeOffRadius = 5.0f;
  Engine::Color FadeOffColor{0.0f, 0.0f, 0.0f, 1.0f};
  Engine::Ref<Engine::MeshRenderer> render;
  float meshResolution = 1.0f;
  int edgeResolveIterations = 4;
  float edgeDstThreshold = 0.5f;
  Engine::Ref<Engine::MeshFilter> viewMeshFilter;
  std::shared_ptr<Engine::Mesh> viewMesh;
  Engine::Event<> OnView;
  Engine::Event<> OnNotView;

  ~FieldOfView3D() override;

  Engine::Vector3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
  ViewCastInfo ViewCast(float globalAngle) const;
  EdgeInfo FindEdge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast) const;
  void FindVisibleTargets();
  // The mesh build of one frame (also what LateUpdate runs).
  void DrawFieldOfView();

  // The step count of the last mesh build (rays cast = steps + 1, not counting edge refinement).
  int lastStepCount() const { return lastStepCount_; }
  int lastEdgeCount() const { return lastEdgeCount_; }

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  Engine::Routine FindTargetsWithDelay(float delay);
  bool HasEventTag(const Engine::Transform& target) const;
  void RaiseNotView();

  // Kept between frames so steady frames do not allocate.
  std::vector<Engine::Vector3> viewPoints_;
  std::vector<Engine::Vector3> vertices_;
  std::vector<int> triangles_;
  std::vector<Engine::Collider*> targetsInRadius_;
  int lastStepCount_ = 0;
  int lastEdgeCount_ = 0;
  bool searching_ = false;
};

}  // namespace GameWorld::Vision
