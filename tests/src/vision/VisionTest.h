#pragma once
// The engine with a manual 20 ms frame (headless), a quiet log, and helpers for a field of view
// on its own object and walls and targets around it.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Types.h"
#include "support/EngineTest.h"

namespace Engine {
class GameObject;
}
namespace GameWorld::Vision {
class FieldOfView3D;
}

namespace VisionTests {

using GameWorld::Vision::FieldOfView3D;

class VisionTest : public TestSupport::EngineTest {
 protected:
  static constexpr float kFrame = 0.02f;
  static constexpr int kWallLayer = 0;
  static constexpr int kTargetLayer = 8;

  void SetUp() override;

  // A field of view at `at`, facing +Z, started (one frame run). Walls on layer 0, targets on 8.
  FieldOfView3D* SpawnFieldOfView(float viewAngle, float meshResolution, float viewRadius,
                                  const Engine::Vector3& at = Engine::Vector3(0.0f));
  // A box collider on the wall layer.
  Engine::GameObject* SpawnWall(const Engine::Vector3& centre, const Engine::Vector3& size);
  // A sphere collider on the target layer.
  Engine::GameObject* SpawnTarget(const Engine::Vector3& at, float radius = 0.4f);

  Engine::LogCapture log;
};

}  // namespace VisionTests
