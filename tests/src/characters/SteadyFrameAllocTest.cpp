// Steady frames with a room full of characters allocate nothing: the local player walking under
// its camera rig, nine remote copies with their nicknames. Counts every operator new of the
// process while the frames run.
#include "CharactersTest.h"
#include "src/hud/VirtualInput.h"
#include "support/AllocationCounter.h"

namespace CharactersTests {
namespace {

using SteadyFrameAllocTest = CharactersTest;

TEST_F(SteadyFrameAllocTest, WalkingAmongCharactersDoesNotAllocate) {
  SpawnLocalPlayer();
  for (int actor = 2; actor <= 10; ++actor) SpawnRemote(actor, Engine::Vector3(static_cast<float>(actor), 0.0f, 0.0f));
  UniversalInputManager::SetAxis("Vertical", 1.0f);
  UniversalInputManager::SetAxis("Horizontal", 0.5f);
  Step(120);  // warm-up: lists, caches and footstep voices reach their size
  TestSupport::Allocations::Start();
  Step(100);
  const long allocations = TestSupport::Allocations::Stop();
  UniversalInputManager::SetAxis("Vertical", 0.0f);
  UniversalInputManager::SetAxis("Horizontal", 0.0f);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace CharactersTests
