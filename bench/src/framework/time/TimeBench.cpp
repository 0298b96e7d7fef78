// One frame's dispatch to 1,000 updatables, against a plain loop of virtual calls on the same
// components.
#include <vector>

#include "BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "src/framework/time/TimeManager.h"

namespace {

using namespace Vellumtide::TimeManagement;

class Counter final : public Engine::Behaviour, public IUpdatable {
 public:
  void OnUpdate() override { ++ticks; }
  int ticks = 0;
};

constexpr int kUpdatables = 1000;
std::vector<IUpdatable*> g_plain;

void BM_BaselineVirtualLoop(benchmark::State& state) {
  FrameworkBench::AllocationScope allocations(state);
  for (auto _ : state) {
    for (std::size_t i = 0; i < g_plain.size(); ++i) g_plain[i]->OnUpdate();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BaselineVirtualLoop);

void BM_Dispatch1000Updatables(benchmark::State& state) {
  TimeManager* tm = TimeManager::Instance();
  tm->Update();  // warm-up
  FrameworkBench::AllocationScope allocations(state);
  for (auto _ : state) {
    tm->Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Dispatch1000Updatables);

// A whole engine frame with the same 1,000 updatables (engine phases included).
void BM_EngineFrame1000Updatables(benchmark::State& state) {
  for (int i = 0; i < 5; ++i) Engine::Runtime::Tick();  // warm-up
  FrameworkBench::AllocationScope allocations(state);
  for (auto _ : state) Engine::Runtime::Tick();
}
BENCHMARK(BM_EngineFrame1000Updatables);

}  // namespace

int main(int argc, char** argv) {
  Engine::RuntimeOptions options;
  options.fast = true;
  options.fixedDt = 0.016;
  Engine::Runtime::Initialize(options);
  for (int i = 0; i < kUpdatables; ++i) {
    auto* c = Engine::GameObject::Create("updatable")->AddComponent<Counter>();
    UpdatableExtensions::EnableUpdates(c);
    g_plain.push_back(c);
  }
  FrameworkBench::CompareWith("BM_Dispatch1000Updatables", "BM_BaselineVirtualLoop", 1.5);
  // A whole frame runs the engine's other phases too: its ratio is for scale.
  FrameworkBench::ScaleWith("BM_EngineFrame1000Updatables", "BM_BaselineVirtualLoop");
  FrameworkBench::NoAllocations("BM_Dispatch1000Updatables");
  FrameworkBench::NoAllocations("BM_EngineFrame1000Updatables");
  const int rc = FrameworkBench::RunAndReport(argc, argv);
  Engine::Runtime::Shutdown();
  return rc;
}
