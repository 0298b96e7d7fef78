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

// Declares that case `name` is compared with case `baseline` in the final report.
void CompareWith(const std::string& name, const std::string& baseline);

// Runs every benchmark, then prints "ratio <case> / <baseline> = x" and the allocation counts.
int RunAndReport(int argc, char** argv);

}  // namespace FrameworkBench
