// Unit lookups and the passive frame. GetAbility after warm-up should cost one map access: it is
// compared with the fastest plain map doing the same lookup, a std::unordered_map keyed by the
// type_info's address (hashing a pointer costs nothing; a type_index key would hash the type's
// name on every lookup and make the baseline slower than the cache it judges). Goal: within
// 1.25x of it, allocation-free. One frame of PassiveAct over 1,000 active abilities is compared
// with a virtual call loop over the same abilities: within 1.5x, allocation-free.
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/units/Ability.h"
#include "src/framework/units/PassiveSystem.h"
#include "src/framework/units/Unit.h"

namespace {

using namespace Vellumtide::UnitFramework;

class BenchUnit final : public Unit<BenchUnit> {
 public:
  ~BenchUnit() override;
};
BenchUnit::~BenchUnit() = default;
VELLUMTIDE_LIFETIME_TYPE(BenchUnit, Unit<BenchUnit>);

class IBenchSkill {
 public:
  virtual ~IBenchSkill() = default;
};

// Eight ability types per unit, so the cache holds as many keys as a typical character.
template <int N>
class BenchAbility : public Ability<BenchUnit>, public IPassiveAbility, public IBenchSkill {
 public:
  void PassiveAct() override { ++acts; }
  int acts = 0;
};
constexpr int kTypes = 8;
VELLUMTIDE_LIFETIME_TYPE(BenchAbility<0>, Ability<BenchUnit>, IPassiveAbility);
VELLUMTIDE_LIFETIME_TYPE(BenchAbility<1>, Ability<BenchUnit>, IPassiveAbility);
VELLUMTIDE_LIFETIME_TYPE(BenchAbility<2>, Ability<BenchUnit>, IPassiveAbility);
VELLUMTIDE_LIFETIME_TYPE(BenchAbility<3>, Ability<BenchUnit>, IPassiveAbility);
VELLUMTIDE_LIFETIME_TYPE(BenchAbility<4>, Ability<BenchUnit>, IPassiveAbility);
VELLUMTIDE_LIFETIME_TYPE(BenchAbility<5>, Ability<BenchUnit>, IPassiveAbility);
VELLUMTIDE_LIFETIME_TYPE(BenchAbility<6>, Ability<BenchUnit>, IPassiveAbility);
VELLUMTIDE_LIFETIME_TYPE(BenchAbility<7>, Ability<BenchUnit>, IPassiveAbility);

BenchUnit* SpawnUnit() {
  Engine::GameObject* root = Engine::GameObject::CreateInactive("Unit");
  auto* unit = root->AddComponent<BenchUnit>();
  auto add = [root]<int N>(std::integral_constant<int, N>) {
    Engine::GameObject::Create("Ability", root->transform())->AddComponent<BenchAbility<N>>();
  };
  [&]<int... I>(std::integer_sequence<int, I...>) {
    (add(std::integral_constant<int, I>{}), ...);
  }
  (std::make_integer_sequence<int, kTypes>{});
  root->SetActive(true);
  return unit;
}

struct Engine_ {
  Engine_() {
    Engine::RuntimeOptions options;
    options.fixedDt = 0.02;
    options.fast = true;
    options.seeded = true;
    Engine::Debug::SetStderr(false);
    Engine::Runtime::Initialize(options);
  }
  ~Engine_() { Engine::Runtime::Shutdown(); }
};

// The key is read through a pointer the optimiser cannot see through, as the cache's static key
// is, so the lookup is not folded away.
void BM_BaselinePointerKeyedMap(benchmark::State& state) {
  std::unordered_map<const std::type_info*, void*> map;
  [&]<int... I>(std::integer_sequence<int, I...>) {
    (map.emplace(&typeid(BenchAbility<I>), &map), ...);
  }
  (std::make_integer_sequence<int, kTypes>{});
  const std::type_info* key = &typeid(BenchAbility<5>);
  FrameworkBench::AllocationScope allocations(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(key);
    auto found = map.find(key);
    void* value = found != map.end() ? found->second : nullptr;
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_BaselinePointerKeyedMap);

template <class A>
void GetAbilityCase(benchmark::State& state) {
  Engine_ engine;
  BenchUnit* unit = SpawnUnit();
  benchmark::DoNotOptimize(unit->GetAbility<A>());  // warm-up: caches the answer
  FrameworkBench::AllocationScope allocations(state);
  for (auto _ : state) {
    A* found = unit->GetAbility<A>();
    benchmark::DoNotOptimize(found);
  }
}

void BM_GetAbility(benchmark::State& state) {
  GetAbilityCase<BenchAbility<5>>(state);
}
BENCHMARK(BM_GetAbility);
void BM_GetAbilityByInterface(benchmark::State& state) {
  GetAbilityCase<IBenchSkill>(state);
}
BENCHMARK(BM_GetAbilityByInterface);
class Absent : public Ability<BenchUnit> {};
void BM_GetAbilityMissing(benchmark::State& state) {
  GetAbilityCase<Absent>(state);
}
BENCHMARK(BM_GetAbilityMissing);

constexpr int kUnits = 125;  // 125 units x 8 passive abilities = 1,000

void BM_BaselineVirtualLoop(benchmark::State& state) {
  Engine_ engine;
  std::vector<IPassiveAbility*> all;
  for (int u = 0; u < kUnits; ++u) {
    BenchUnit* unit = SpawnUnit();
    for (IPassiveAbility* a : unit->GetAbilities<IPassiveAbility>()) all.push_back(a);
  }
  FrameworkBench::AllocationScope allocations(state);
  for (auto _ : state) {
    for (IPassiveAbility* a : all) {
      if (a->IsActive()) a->PassiveAct();
    }
  }
}
BENCHMARK(BM_BaselineVirtualLoop);

void BM_PassiveFrame(benchmark::State& state) {
  Engine_ engine;
  for (int u = 0; u < kUnits; ++u) SpawnUnit();
  PassiveSystem* system = Vellumtide::LifetimeManagement::Lifetime::GetCached<PassiveSystem>();
  if (system == nullptr || system->ActiveCount() != static_cast<std::size_t>(kUnits * kTypes)) {
    state.SkipWithError("passive system does not see 1,000 active abilities");
    return;
  }
  system->OnUpdate();  // warm-up: the frame list reaches its size
  state.counters["abilities"] = static_cast<double>(system->ActiveCount());
  FrameworkBench::AllocationScope allocations(state);
  for (auto _ : state) system->OnUpdate();
}
BENCHMARK(BM_PassiveFrame);

}  // namespace

int main(int argc, char** argv) {
  for (const char* lookup : {"BM_GetAbility", "BM_GetAbilityByInterface", "BM_GetAbilityMissing"}) {
    FrameworkBench::CompareWith(lookup, "BM_BaselinePointerKeyedMap", 1.25);
    FrameworkBench::NoAllocations(lookup);
  }
  FrameworkBench::CompareWith("BM_PassiveFrame", "BM_BaselineVirtualLoop", 1.5);
  FrameworkBench::NoAllocations("BM_PassiveFrame");
  return FrameworkBench::RunAndReport(argc, argv);
}
