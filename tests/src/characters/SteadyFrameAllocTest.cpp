// Steady frames with a room full of characters allocate nothing: the local player walking under
// its camera rig, nine remote copies with their nicknames. Counts every operator new of the
// process while the frames run.
#include <atomic>
#include <cstdlib>
#include <new>

#include "CharactersTest.h"
#include "src/hud/VirtualInput.h"

namespace {
std::atomic<long> allocations{0};
std::atomic<bool> counting{false};
}  // namespace

// Every plain and array form is replaced, so memory never crosses between this set and the
// sanitizer's own (aligned forms stay the library's, with their own deletes).
namespace {
void* Allocate(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size != 0 ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace CharactersTests {
namespace {

using SteadyFrameAllocTest = CharactersTest;

TEST_F(SteadyFrameAllocTest, WalkingAmongCharactersDoesNotAllocate) {
  SpawnLocalPlayer();
  for (int actor = 2; actor <= 10; ++actor) SpawnRemote(actor, Engine::Vector3(static_cast<float>(actor), 0.0f, 0.0f));
  UniversalInputManager::SetAxis("Vertical", 1.0f);
  UniversalInputManager::SetAxis("Horizontal", 0.5f);
  Step(120);  // warm-up: lists, caches and footstep voices reach their size
  allocations = 0;
  counting = true;
  Step(100);
  counting = false;
  UniversalInputManager::SetAxis("Vertical", 0.0f);
  UniversalInputManager::SetAxis("Horizontal", 0.0f);
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace CharactersTests
