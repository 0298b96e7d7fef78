/*
 * Replaces the global operator new and delete so that a test can count allocations. Each replaced
 * new goes through Allocate, which adds to a shared counter while counting is on and takes the
 * memory from malloc; each delete hands it back to free. Start and Stop switch the counting, and
 * the state is atomic because any thread may allocate.
 */
#include "support/AllocationCounter.h"

#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<bool> g_trace{false};
std::atomic<long> g_allocations{0};
constexpr long kTracedAllocations = 40;

void* Allocate(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) {
    const long n = g_allocations.fetch_add(1, std::memory_order_relaxed) + 1;
    if (g_trace.load(std::memory_order_relaxed) && n <= kTracedAllocations) {
      void* frames[14];
      g_counting = false;  // backtrace may allocate on its first call
      const int count = backtrace(frames, 14);
      // Writes straight to stderr (descriptor 2) without calling malloc for the text.
      backtrace_symbols_fd(frames, count, 2);
      g_counting = true;
    }
  }
  // malloc may return null for size 0, which the throwing forms would take for a failure, so one
  // byte is requested instead.
  return std::malloc(size != 0 ? size : 1);
}
}  // namespace

namespace TestSupport::Allocations {
void Start(bool trace) {
  // The count is cleared before counting goes on, so nothing counted is lost to the reset.
  g_trace = trace;
  g_allocations = 0;
  g_counting = true;
}
long Stop() {
  g_counting = false;
  return g_allocations.load();
}
long Count() {
  return g_allocations.load();
}
}  // namespace TestSupport::Allocations

// Every plain and array form is replaced, so memory never crosses between this set and the
// sanitizer's own (aligned forms stay the library's, with their own deletes).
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
