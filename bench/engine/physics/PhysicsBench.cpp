// ns per Physics::Raycast against a 200-wall ship, as a ratio to a bare Bullet closest-hit rayTest
// on the same world in the same run; plus CharacterController::Move and OverlapSphere.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/ShipWorld.h"

namespace {

using namespace Engine;

// origins[i] and dirs[i] belong together; Rays fills both with 1024 entries.
struct RaySet {
  std::vector<Vector3> origins;
  std::vector<Vector3> dirs;
};

// Field-of-view-like rays: horizontal at chest height, 8 m long, from random points.
const RaySet& Rays() {
  // Built once, on first use, and shared by the cases. They call Rays before their timed loops,
  // which keeps this work out of the measurement, and the fixed seed makes the rays repeatable.
  static RaySet set = [] {
    RaySet s;
    PhysicsTesting::Lcg rng(5);
    for (int i = 0; i < 1024; ++i) {
      s.origins.emplace_back(rng.Range(-28, 28), 1.0f, rng.Range(-28, 28));
      const float yaw = rng.Range(0, 6.2831853f);
      // Sine and cosine of one yaw give a vector of length 1, so scaling by kRayLength gives a ray
      // of 8 m; yaw 0 points along +z.
      s.dirs.emplace_back(std::sin(yaw), 0.0f, std::cos(yaw));
    }
    return s;
  }();
  return set;
}

constexpr float kRayLength = 8.0f;

void BM_BulletRayTest(benchmark::State& state) {
  const RaySet& rays = Rays();
  auto& world = PhysicsDetail::World::Existing()->bt();
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const btVector3 from = PhysicsDetail::ToBt(rays.origins[i]);
    // Bullet wants an end point where Physics::Raycast takes a direction and a length; this
    // conversion is timed as part of the baseline.
    const btVector3 to = PhysicsDetail::ToBt(rays.origins[i] + rays.dirs[i] * kRayLength);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world.rayTest(from, to, cb);
    hits += cb.hasHit() ? 1 : 0;
    // Wraps 1023 back to 0; the mask works only because the ray count is a power of two.
    i = (i + 1) & 1023;
  }
  // Using the total keeps the compiler from dropping the hit results.
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BulletRayTest);

void BM_Raycast(benchmark::State& state) {
  const RaySet& rays = Rays();
  std::size_t i = 0;
  int hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    hits += Physics::Raycast(rays.origins[i], rays.dirs[i], hit, kRayLength) ? 1 : 0;
    i = (i + 1) & 1023;
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycast);

void BM_OverlapSphere(benchmark::State& state) {
  const RaySet& rays = Rays();
  std::vector<Collider*> found;
  // Room for 64 colliders is set aside before timing, so early growth of the vector isn't
  // measured.
  found.reserve(64);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Physics::OverlapSphere(rays.origins[i], 1.0f, found));
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_OverlapSphere);

void BM_CharacterMove(benchmark::State& state) {
  GameObject* go = GameObject::Create("walker");
  auto* cc = go->AddComponent<CharacterController>();
  cc->set_center(Vector3(0, 1, 0));
  const RaySet& rays = Rays();
  std::size_t i = 0;
  int frame = 0;
  go->transform()->set_position(Vector3(rays.origins[0].x, 0.01f, rays.origins[0].z));
  // A step is the unit direction plus (0, -1, 0), times 0.06: 6 cm forward and 6 cm down before
  // collisions.
  for (auto _ : state) {
    // One frame of walking at 3 m/s with the downward push; a new spot every 50 frames.
    cc->Move((rays.dirs[i] + Vector3(0, -1, 0)) * 3.0f * 0.02f);
    if (++frame == 50) {
      frame = 0;
      i = (i + 1) & 1023;
      // Teleporting the walker isn't part of a move, so the clock stops around it.
      state.PauseTiming();
      go->transform()->set_position(Vector3(rays.origins[i].x, 0.01f, rays.origins[i].z));
      state.ResumeTiming();
    }
  }
  // The library may call this function several times to settle on an iteration count; without
  // this, walkers would pile up in the shared world.
  Object::DestroyImmediate(go);
}
BENCHMARK(BM_CharacterMove);

// Bullet's capsule sweep of 0.2 m, at chest height and just above the floor (the controller's case).
void BM_BulletCapsuleSweep(benchmark::State& state) {
  const RaySet& rays = Rays();
  auto& world = PhysicsDetail::World::Existing()->bt();
  // Bullet's height is the distance between the cap centres, so the capsule is 1 + 2 * 0.5 = 2 m
  // tall and reaches 1 m below its centre.
  btCapsuleShape capsule(0.5f, 1.0f);
  // A centre at 1.5 puts the capsule's bottom at y = 0.5, one at 1.005 puts it at y = 0.005.
  const float height = state.range(0) == 0 ? 1.5f : 1.005f;
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Vector3 o(rays.origins[i].x, height, rays.origins[i].z);
    const btTransform from(btQuaternion::getIdentity(), PhysicsDetail::ToBt(o));
    const btTransform to(btQuaternion::getIdentity(), PhysicsDetail::ToBt(o + rays.dirs[i] * 0.2f));
    btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
    world.convexSweepTest(&capsule, from, to, cb);
    hits += cb.hasHit() ? 1 : 0;
    i = (i + 1) & 1023;
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BulletCapsuleSweep)->Arg(0)->Arg(1);

// Keeps each case's time by name for main to compare, besides the usual console output. A repeated
// name overwrites the earlier time. Times are in the case's own unit, which for these cases is the
// default, nanoseconds.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ns;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RuntimeOptions options;
  options.headless = true;
  options.fixedDt = 0.02;
  Runtime::Initialize(options);
  PhysicsTesting::BuildShip();
  Physics::SyncTransforms();
  for (int i = 0; i < 10; ++i) Runtime::Tick();  // a few steps, as a running game has had
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto bullet = reporter.ns.find("BM_BulletRayTest");
  const auto ours = reporter.ns.find("BM_Raycast");
  // Stays false when either ray case is missing, for instance filtered out, so an unmeasured goal
  // fails the run.
  bool ok = false;
  if (bullet != reporter.ns.end() && ours != reporter.ns.end() && bullet->second > 0.0) {
    const double ratio = ours->second / bullet->second;
    // For example, 40 ns against 120 ns gives 0.33 and passes; 60 ns gives 0.50 and misses.
    ok = ratio <= 0.4;
    std::printf("Raycast %.0f ns vs Bullet rayTest %.0f ns: ratio %.2f, goal <= 0.40 -> %s\n", ours->second,
                bullet->second, ratio, ok ? "PASS" : "MISS");
  } else {
    std::printf("Raycast or the bare ray test not measured, goal <= 0.40 -> MISS\n");
  }
  std::printf("verdict: %s\n", ok ? "PASS" : "MISS");
  Runtime::Shutdown();
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
