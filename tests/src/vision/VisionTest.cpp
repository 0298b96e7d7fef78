/*
 * Builds the scenes for the vision tests: a started engine, a field of view, and colliders for it
 * to hit or find. Walls and targets go on separate layers that match the two masks given to the
 * field of view, so sight blocking and target search stay independent. SetUp must run before any
 * spawn helper.
 */
#include "VisionTest.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/vision/FieldOfView3D.h"

namespace VisionTests {

void VisionTest::SetUp() {
  StartEngine(kFrame);
  Step();
}

FieldOfView3D* VisionTest::SpawnFieldOfView(float viewAngle, float meshResolution, float viewRadius,
                                            const Engine::Vector3& at) {
  // Created inactive so that the component starts with its settings, mesh parts and material in
  // place; activating it first would start it on defaults.
  Engine::GameObject* object = Engine::GameObject::CreateInactive("FieldOfView");
  object->transform()->set_position(at);
  object->AddComponent<Engine::MeshFilter>();
  object->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(Engine::Material::Create("Vision/FieldOfView"));
  auto* fov = object->AddComponent<FieldOfView3D>();
  fov->viewAngle = viewAngle;
  fov->meshResolution = meshResolution;
  fov->viewRadius = viewRadius;
  fov->FadeOffRadius = viewRadius;
  fov->edgeResolveIterations = 4;
  fov->edgeDstThreshold = 0.5f;
  fov->obstacleMask = 1 << kWallLayer;
  fov->targetMask = 1 << kTargetLayer;
  object->SetActive(true);
  Step();
  return fov;
}

Engine::GameObject* VisionTest::SpawnWall(const Engine::Vector3& centre, const Engine::Vector3& size) {
  Engine::GameObject* wall = Engine::GameObject::Create("Wall");
  wall->set_layer(kWallLayer);
  wall->transform()->set_position(centre);
  wall->AddComponent<Engine::BoxCollider>()->set_size(size);
  // Pushes the new position to physics now, so that a ray cast before the next physics step
  // already meets the wall.
  Engine::Physics::SyncTransforms();
  return wall;
}

Engine::GameObject* VisionTest::SpawnTarget(const Engine::Vector3& at, float radius) {
  Engine::GameObject* target = Engine::GameObject::Create("Target");
  target->set_layer(kTargetLayer);
  target->transform()->set_position(at);
  target->AddComponent<Engine::SphereCollider>()->set_radius(radius);
  Engine::Physics::SyncTransforms();
  return target;
}

}  // namespace VisionTests
