/*
 * Replaces the global new and delete with malloc and free plus a counter, and gathers the goals
 * that benchmarks register into one list, which RunAndReport passes to BenchVerdict::Run. Goals
 * therefore have to be registered before RunAndReport is called.
 */
#include "BenchSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/BenchVerdict.h"

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so a zero-byte request asks
  // for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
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

namespace FrameworkBench {
namespace {

BenchVerdict::Goals& Goals() {
  static BenchVerdict::Goals goals;
  return goals;
}

}  // namespace

std::uint64_t Allocations() {
  return g_allocations.load(std::memory_order_relaxed);
}

void CompareWith(const std::string& name, const std::string& baseline, double maxRatio) {
  Goals().Ratio(name, baseline, maxRatio);
}

void ScaleWith(const std::string& name, const std::string& baseline) {
  Goals().Scale(name, baseline);
}

void NoAllocations(const std::string& name) {
  // The counter name must match the one AllocationScope writes in its destructor.
  Goals().Counter(name, "allocs_per_iter", 0.0);
}

int RunAndReport(int argc, char** argv) {
  return BenchVerdict::Run(argc, argv, Goals());
}

}  // namespace FrameworkBench
