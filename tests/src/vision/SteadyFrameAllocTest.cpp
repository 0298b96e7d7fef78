// Steady frames of a field of view among walls and targets allocate nothing: the mesh rebuild
// reuses its buffers and the target search its lists.
#include "VisionTest.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "src/vision/FieldOfView3D.h"
#include "support/AllocationCounter.h"

namespace VisionTests {
namespace {

using SteadyFrameAllocTest = VisionTest;

TEST_F(SteadyFrameAllocTest, MeshRebuildAndSearchDoNotAllocate) {
  for (int i = 0; i < 8; ++i) {
    const float x = static_cast<float>(i - 4) * 1.5f;
    SpawnWall(Engine::Vector3(x, 0.0f, 3.0f + static_cast<float>(i % 3)), Engine::Vector3(0.8f, 2.0f, 0.2f));
    SpawnTarget(Engine::Vector3(x, 0.0f, -2.0f - static_cast<float>(i % 2)));
  }
  FieldOfView3D* fov = SpawnFieldOfView(360.0f, 0.5f, 7.0f);
  fov->TAGS = {"Body"};
  Step(30);  // warm-up: buffers and lists reach their size
  ASSERT_GT(fov->lastEdgeCount(), 0);
  ASSERT_FALSE(fov->visibleTargets.empty());
  TestSupport::Allocations::Start();
  for (int frame = 0; frame < 50; ++frame) {
    // Turning changes every ray while the counts stay within the warmed-up sizes.
    fov->transform()->set_rotation(Engine::Quat::Euler(0.0f, static_cast<float>(frame) * 7.0f, 0.0f));
    Step();
  }
  EXPECT_EQ(TestSupport::Allocations::Stop(), 0);
}

}  // namespace
}  // namespace VisionTests
