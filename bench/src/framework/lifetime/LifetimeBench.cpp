// Registry lookups and live-list walks, against plain vector reads of the same objects.
#include <vector>

#include "BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace {

using namespace Vellumtide::LifetimeManagement;

class BenchItem : public LifetimeBehaviour {
 public:
  ~BenchItem() override;
  // Both walks add this up from the same objects, so with 1,000 of them each pass sums to 1,000.
  int value = 1;
};
BenchItem::~BenchItem() = default;
class BenchLeaf final : public BenchItem {
 public:
  ~BenchLeaf() override;
};
BenchLeaf::~BenchLeaf() = default;
class BenchOther final : public BenchItem {
 public:
  ~BenchOther() override;
};
BenchOther::~BenchOther() = default;
// These declarations give BenchLeaf and BenchOther BenchItem as their parent, which is how a walk
// of the BenchItem list also reaches their objects.
VELLUMTIDE_LIFETIME_TYPE(BenchItem, LifetimeBehaviour);
VELLUMTIDE_LIFETIME_TYPE(BenchLeaf, BenchItem);
VELLUMTIDE_LIFETIME_TYPE(BenchOther, BenchItem);

constexpr int kObjects = 1000;
// Holds plain pointers, filled by Spawn after the runtime starts and read by the baselines before
// it shuts down.
std::vector<BenchItem*> g_plain;  // the same objects, in a plain vector

template <class T>
void Spawn(int count) {
  for (int i = 0; i < count; ++i) g_plain.push_back(Engine::GameObject::Create("item")->AddComponent<T>());
}

void BM_BaselineVectorFront(benchmark::State& state) {
  std::vector<BenchItem*>* v = &g_plain;
  // Hides which vector v points to, so the compiler cannot build the answer from what it knows
  // about g_plain.
  benchmark::DoNotOptimize(v);
  FrameworkBench::AllocationScope allocations(state);
  for (auto _ : state) {
    BenchItem* first = v->empty() ? nullptr : v->front();
    benchmark::DoNotOptimize(first);
  }
}
BENCHMARK(BM_BaselineVectorFront);

void BM_GetCached(benchmark::State& state) {
  benchmark::DoNotOptimize(Lifetime::GetCached<BenchItem>());  // warm-up: the node lookup is cached
  FrameworkBench::AllocationScope allocations(state);
  for (auto _ : state) {
    BenchItem* first = Lifetime::GetCached<BenchItem>();
    benchmark::DoNotOptimize(first);
  }
}
BENCHMARK(BM_GetCached);

// ILifetime's own cache is always empty (no object's exact type is an interface): this reads the
// first non-empty sublist.
void BM_GetCachedThroughSublists(benchmark::State& state) {
  // Runs before the AllocationScope exists, so whatever the first lookup allocates is not counted
  // against the loop.
  benchmark::DoNotOptimize(Lifetime::GetCached<ILifetime>());
  FrameworkBench::AllocationScope allocations(state);
  for (auto _ : state) {
    ILifetime* first = Lifetime::GetCached<ILifetime>();
    benchmark::DoNotOptimize(first);
  }
}
BENCHMARK(BM_GetCachedThroughSublists);

void BM_BaselineVectorWalk(benchmark::State& state) {
  FrameworkBench::AllocationScope allocations(state);
  for (auto _ : state) {
    int sum = 0;
    for (BenchItem* item : g_plain) sum += item->value;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BaselineVectorWalk);

void BM_EnumerateLiveList(benchmark::State& state) {
  // Fetched once outside the loop, so the timing covers the enumeration and not the lookup of the
  // list.
  auto& list = Lifetime::GetList<BenchItem>();
  for (BenchItem* item : list) benchmark::DoNotOptimize(item);  // warm-up: pools the enumerator
  FrameworkBench::AllocationScope allocations(state);
  for (auto _ : state) {
    int sum = 0;
    for (BenchItem* item : list) sum += item->value;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_EnumerateLiveList);

}  // namespace

int main(int argc, char** argv) {
  // The runtime has to be up before Spawn creates any game object.
  Engine::Runtime::Initialize(Engine::RuntimeOptions{});
  // 800 of the exact type, 100 each of two subtypes: the walk crosses sublists.
  Spawn<BenchItem>(kObjects - 200);
  Spawn<BenchLeaf>(100);
  // Brings the total to 800 + 100 + 100 = 1,000, the same objects in g_plain and in the live
  // lists.
  Spawn<BenchOther>(100);
  // Goals find their cases by name, so these strings must match the registered functions. At 1.5,
  // a baseline of 2 ns allows up to 3 ns.
  FrameworkBench::CompareWith("BM_GetCached", "BM_BaselineVectorFront", 1.5);
  FrameworkBench::CompareWith("BM_GetCachedThroughSublists", "BM_BaselineVectorFront", 1.5);
  FrameworkBench::CompareWith("BM_EnumerateLiveList", "BM_BaselineVectorWalk", 1.5);
  for (const char* name : {"BM_GetCached", "BM_GetCachedThroughSublists", "BM_EnumerateLiveList"})
    FrameworkBench::NoAllocations(name);
  // The benchmarks run here, while the spawned objects are still alive. The result is kept so that
  // the runtime can shut down before the process returns it, 1 when a goal is missed.
  const int rc = FrameworkBench::RunAndReport(argc, argv);
  Engine::Runtime::Shutdown();
  return rc;
}
