#pragma once
// Shared by the framework benchmarks: a global allocation counter (operator new is replaced in
// BenchSupport.cpp) and a main that prints each case's time as a ratio to its baseline.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace FrameworkBench {

std::uint64_t Allocations();

// Counts allocations made inside the timed loop of `state` (call after warm-up, before the loop).
class AllocationScope {
 public:
  explicit AllocationScope(benchmark::State& state) : state_(state), start_(Allocations()) {}
  ~AllocationScope() {
    const double n = static_cast<double>(Allocations() - start_);
    state_.counters["allocs_per_iter"] = state_.iterations() > 0 ? n / static_cast<double>(state_.iterations()) : n;
  }

 private:
  benchmark::State& state_;
  std::uint64_t start_;
};

// Goal: case `name` costs at most `maxRatio` times case `baseline` of the same run.
void CompareWith(const std::string& name, const std::string& baseline, double maxRatio);
// No goal: the ratio of `name` to `baseline` is printed for scale (they do different work).
void ScaleWith(const std::string& name, const std::string& baseline);
// Goal: case `name` allocates nothing in its timed loop (needs an AllocationScope).
void NoAllocations(const std::string& name);

// Runs every benchmark, then prints each goal's ratio or count, the goal and its verdict; returns
// 1 when a goal is missed.
int RunAndReport(int argc, char** argv);

}  // namespace FrameworkBench
