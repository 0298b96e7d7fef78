#include "BenchSupport.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <utility>
#include <vector>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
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

std::vector<std::pair<std::string, std::string>>& Comparisons() {
  static std::vector<std::pair<std::string, std::string>> list;
  return list;
}

struct Result {
  double ns = 0;
  double allocs = 0;
};

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, Result> results;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      Result& r = results[run.benchmark_name()];
      r.ns = run.GetAdjustedRealTime();
      auto found = run.counters.find("allocs_per_iter");
      if (found != run.counters.end()) r.allocs = found->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

std::uint64_t Allocations() {
  return g_allocations.load(std::memory_order_relaxed);
}

void CompareWith(const std::string& name, const std::string& baseline) {
  Comparisons().emplace_back(name, baseline);
}

int RunAndReport(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const auto& [name, baseline] : Comparisons()) {
    auto a = reporter.results.find(name);
    auto b = reporter.results.find(baseline);
    if (a == reporter.results.end() || b == reporter.results.end() || b->second.ns <= 0) continue;
    std::printf("ratio %s / %s = %.2f   (allocations per iteration: %.3f)\n", name.c_str(), baseline.c_str(),
                a->second.ns / b->second.ns, a->second.allocs);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace FrameworkBench
