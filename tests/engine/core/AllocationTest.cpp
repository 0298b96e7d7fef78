// Steady frames must not allocate: this executable counts every operator new while they run.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"

namespace {

// Shows and hides its marker on alternate frames, as a blinking hint or a cursor would.
class Blinker : public Engine::Behaviour {
 public:
  Engine::GameObject* marker = nullptr;
  void Update() override { marker->SetActive(!marker->activeSelf()); }
};

int g_enables = 0;
class Counted : public Engine::Behaviour {
 public:
  void OnEnable() override { ++g_enables; }
};

using CoreAllocation = TestSupport::EngineTest;

TEST_F(CoreAllocation, TogglingAnObjectEveryFrameDoesNotAllocate) {
  auto* blinker = Engine::GameObject::Create("blinker")->AddComponent<Blinker>();
  blinker->marker = Engine::GameObject::Create("marker");
  for (int i = 0; i < 3; ++i) {
    Engine::GameObject* child = Engine::GameObject::Create("part", blinker->marker->transform());
    child->AddComponent<Counted>();
  }
  Step(10);  // warm-up
  const int enablesBefore = g_enables;
  TestSupport::Allocations::Start();
  Step(100);
  const long allocations = TestSupport::Allocations::Stop();
  EXPECT_EQ(g_enables - enablesBefore, 150) << "three children enabled every other frame";
  EXPECT_EQ(allocations, 0) << "allocations in 100 frames";
}

}  // namespace
