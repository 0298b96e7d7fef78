#pragma once
// Goals for google-benchmark cases, judged at the end of the run: each goal prints its ratio (or
// counter), the goal and PASS/MISS, and the exit code is 1 when any goal is missed. A case that
// failed or did not run while its goal was checked is a miss: a benchmark that measured nothing
// passed nothing. Cases left out with --benchmark_filter skip their goals.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace BenchVerdict {

struct Measured {
  double ns = 0;  // adjusted real time per iteration, in the case's time unit converted to ns
  bool failed = false;
  std::map<std::string, double> counters;
};

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      Measured& m = results[run.benchmark_name()];
      m.ns = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      m.failed = run.error_occurred;
      for (const auto& [name, counter] : run.counters) m.counters[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Measured> results;
};

class Goals {
 public:
  // `name` costs at most `maxRatio` times `baseline` (both measured in this run). An optional goal
  // (a backend this machine may lack) is reported but not missed when its cases could not run.
  void Ratio(std::string name, std::string baseline, double maxRatio, bool optional = false) {
    ratios_.push_back({std::move(name), std::move(baseline), maxRatio, optional});
  }
  // Printed for scale only: `name` and `baseline` do not do the same work, so there is no goal.
  void Scale(std::string name, std::string baseline) { scales_.push_back({std::move(name), std::move(baseline)}); }
  // Counter `counter` of `name` is at most `maxValue` (for example allocations per iteration).
  void Counter(std::string name, std::string counter, double maxValue) {
    counters_.push_back({std::move(name), std::move(counter), maxValue});
  }

  // Prints every goal's line and the overall verdict; returns the process exit code.
  int Judge(const Reporter& reporter) const {
    bool ok = true;
    std::printf("\n");
    for (const RatioGoal& g : ratios_) {
      const Measured* a = Find(reporter, g.name);
      const Measured* b = Find(reporter, g.baseline);
      if (a == nullptr && b == nullptr) continue;  // filtered out
      if (a == nullptr || b == nullptr || a->failed || b->failed || b->ns <= 0) {
        std::printf("ratio %s / %s: not measured, goal <= %.2f -> %s\n", g.name.c_str(), g.baseline.c_str(), g.maxRatio,
                    g.optional ? "not checked" : "MISS");
        ok = ok && g.optional;
        continue;
      }
      const double ratio = a->ns / b->ns;
      const bool pass = ratio <= g.maxRatio;
      ok = ok && pass;
      std::printf("ratio %s / %s = %.2f (%.1f ns / %.1f ns), goal <= %.2f -> %s\n", g.name.c_str(), g.baseline.c_str(),
                  ratio, a->ns, b->ns, g.maxRatio, pass ? "PASS" : "MISS");
    }
    for (const auto& [name, baseline] : scales_) {
      const Measured* a = Find(reporter, name);
      const Measured* b = Find(reporter, baseline);
      if (a == nullptr || b == nullptr || a->failed || b->failed || b->ns <= 0) continue;
      std::printf("scale %s / %s = %.2f (no goal: not the same work)\n", name.c_str(), baseline.c_str(), a->ns / b->ns);
    }
    for (const CounterGoal& g : counters_) {
      const Measured* a = Find(reporter, g.name);
      if (a == nullptr) continue;
      const auto found = a->counters.find(g.counter);
      if (a->failed || found == a->counters.end()) {
        std::printf("%s %s: not measured, goal <= %g -> MISS\n", g.name.c_str(), g.counter.c_str(), g.maxValue);
        ok = false;
        continue;
      }
      const bool pass = found->second <= g.maxValue;
      ok = ok && pass;
      std::printf("%s %s = %.3f, goal <= %g -> %s\n", g.name.c_str(), g.counter.c_str(), found->second, g.maxValue,
                  pass ? "PASS" : "MISS");
    }
    std::printf("verdict: %s\n", ok ? "PASS" : "MISS");
    return ok ? 0 : 1;
  }

 private:
  struct RatioGoal {
    std::string name, baseline;
    double maxRatio;
    bool optional;
  };
  struct CounterGoal {
    std::string name, counter;
    double maxValue;
  };
  static const Measured* Find(const Reporter& reporter, const std::string& name) {
    const auto found = reporter.results.find(name);
    return found == reporter.results.end() ? nullptr : &found->second;
  }
  std::vector<RatioGoal> ratios_;
  std::vector<CounterGoal> counters_;
  std::vector<std::pair<std::string, std::string>> scales_;
};

// Initialize, run every case, judge: the whole of a benchmark's main.
inline int Run(int argc, char** argv, const Goals& goals) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return goals.Judge(reporter);
}

}  // namespace BenchVerdict
