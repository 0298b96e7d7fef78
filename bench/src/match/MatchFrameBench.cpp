// One client frame of a ten-player match on the ship: this process's game client (the local
// player, its HUD, light and camera) and nine other players as raw service clients whose
// characters walk and stream, against an embedded room server on 127.0.0.1. The baseline in the
// same run is an empty frame of the same engine (a camera, nothing else). Each backend runs on
// its own: the headless device (pure CPU), then offscreen GL when a context opens.
// Allocations are counted at the malloc level on the main thread while frames run, so C
// libraries (the transport, the encoder) count too. Goal: median headless frame <= 1 ms, and no
// allocation in steady frames (the GL driver's own are listed apart: Mesa allocates inside GL
// calls). Prints ratio, goal and verdict; exits 1 on a missed goal. MATCH_BENCH_TRACE=N prints
// the callers of the first N counted allocations.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/stowaway/GameClient.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/ClientStartup.h"
#include "engine/render/Graphics.h"
#include "service/client/Client.h"
#include "service/server/EmbeddedServer.h"
#include "src/characters/Character.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/time/TimeManager.h"
#include "src/match/GameCycle.h"
#include "src/match/GameLobby.h"
#include "src/match/LobbyCharactersAbility.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkingController.h"

// ---- malloc-level counting (main thread only: the server's own thread is not the client) ----
#if defined(__SANITIZE_ADDRESS__)
#define MATCH_BENCH_COUNTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MATCH_BENCH_COUNTS 0
#endif
#endif
#ifndef MATCH_BENCH_COUNTS
#define MATCH_BENCH_COUNTS 1
#endif

#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <cstring>

namespace {
std::atomic<long> g_mallocs{0};
// Allocations made by the GL driver itself (Mesa's own bookkeeping inside GL calls): counted
// apart, by the caller's address inside a graphics library mapped at the time of the scan.
std::atomic<long> g_driverMallocs{0};
struct Range {
  std::uintptr_t begin, end;
};
Range g_driverRanges[64];
int g_driverRangeCount = 0;

int AddDriverRanges(dl_phdr_info* info, std::size_t, void*) {
  const char* name = info->dlpi_name;
  if (name == nullptr || (std::strstr(name, "dri") == nullptr && std::strstr(name, "libGL") == nullptr &&
                          std::strstr(name, "libLLVM") == nullptr && std::strstr(name, "glapi") == nullptr &&
                          std::strstr(name, "libgallium") == nullptr))
    return 0;
  for (int i = 0; i < info->dlpi_phnum && g_driverRangeCount < 64; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
    g_driverRanges[g_driverRangeCount++] = Range{begin, begin + ph.p_memsz};
  }
  return 0;
}
void ScanDriverLibraries() {
  g_driverRangeCount = 0;
  dl_iterate_phdr(&AddDriverRanges, nullptr);
}
bool FromDriver(const void* caller) {
  const auto at = reinterpret_cast<std::uintptr_t>(caller);
  for (int i = 0; i < g_driverRangeCount; ++i)
    if (at >= g_driverRanges[i].begin && at < g_driverRanges[i].end) return true;
  return false;
}

__thread bool t_counting __attribute__((tls_model("initial-exec"))) = false;
// MATCH_BENCH_TRACE=N prints where the first N counted allocations of the match frames come from.
int g_traceLeft = 0;
bool g_tracing = false;

[[maybe_unused]] void Counted(const void* caller) {
  if (FromDriver(caller)) {
    g_driverMallocs.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  if (g_tracing && g_traceLeft > 0) {
    --g_traceLeft;
    t_counting = false;
    void* frames[24];
    const int n = backtrace(frames, 24);
    static const char line[] = "---- allocation\n";
    (void)!write(2, line, sizeof line - 1);
    backtrace_symbols_fd(frames, n, 2);
    t_counting = true;
  }
}
}  // namespace

#if MATCH_BENCH_COUNTS
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
  if (t_counting) Counted(__builtin_return_address(0));
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  if (t_counting) Counted(__builtin_return_address(0));
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  if (t_counting) Counted(__builtin_return_address(0));
  return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  if (t_counting) Counted(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = memalign(alignment, size);
  if (p == nullptr) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}
#endif

namespace {

using Clock = std::chrono::steady_clock;
using Gameplay::Networking::Network;

constexpr int kPlayers = 10;
constexpr int kWarmupFrames = 180;
constexpr int kFrames = 600;
constexpr double kGoalHeadlessMedianUs = 1000.0;
// Frames are spaced like a game's (60 per second), so the network's traffic per frame is real.
constexpr auto kFrameSpacing = std::chrono::microseconds(16667);

struct Timing {
  double medianUs = 0;
  double meanUs = 0;
  double p95Us = 0;
  long allocations = 0;
  long driverAllocations = 0;
  int frames = 0;
};

Timing Summarise(std::vector<double> us, long allocations) {
  Timing t;
  if (us.empty()) return t;
  std::sort(us.begin(), us.end());
  t.frames = static_cast<int>(us.size());
  t.medianUs = us[us.size() / 2];
  t.p95Us = us[std::min(us.size() - 1, us.size() * 95 / 100)];
  double sum = 0;
  for (double v : us) sum += v;
  t.meanUs = sum / static_cast<double>(us.size());
  t.allocations = allocations;
  return t;
}

// Ticks `frames` frames, timing each; `between` runs untimed after each (the other players).
Timing TimeFrames(int frames, const std::function<void()>& between) {
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(frames));
  const long before = g_mallocs.load();
  const long driverBefore = g_driverMallocs.load();
  for (int i = 0; i < frames; ++i) {
    const auto next = Clock::now() + kFrameSpacing;
    t_counting = true;
    const auto t0 = Clock::now();
    Engine::Runtime::Tick();
    const auto t1 = Clock::now();
    t_counting = false;
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    if (between) between();
    std::this_thread::sleep_until(next);
  }
  Timing t = Summarise(std::move(us), g_mallocs.load() - before);
  t.driverAllocations = g_driverMallocs.load() - driverBefore;
  return t;
}

bool StepUntil(const std::function<bool()>& done, const std::function<void()>& between, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Engine::Runtime::Tick();
    if (between) between();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

struct Backend {
  std::string name;
  bool ok = false;
  Timing empty;
  Timing match;
  int characters = 0;
};

Backend Run(bool gl, std::uint16_t port) {
  Backend result;
  result.name = gl ? "gl" : "headless";
  Vellumtide::TimeManagement::TimeManager::SetPhysicsSimulator(&Engine::Physics::Simulate);
  Vellumtide::TimeManagement::TimeManager::SetPhysicsAutoSimulation(&Engine::Physics::set_autoSimulation);
  Engine::RuntimeOptions options;
  options.fixedDt = 1.0 / 60.0;
  options.fast = true;
  options.seeded = true;
  options.seed = 14;
  Engine::Runtime::Initialize(options);
  Engine::Debug::SetStderrMinimum(Engine::LogType::Error);
  Engine::PlatformOptions platform;
  platform.headless = !gl;
  platform.pacing = false;
  platform.width = 1280;
  platform.height = 720;
  if (!Engine::ClientStartup::Initialize(platform) || (gl && Engine::Graphics::isNull())) {
    std::printf("%s: no device (skipped)\n", result.name.c_str());
    Engine::ClientStartup::Shutdown();
    Engine::Runtime::Shutdown();
    return result;
  }
  ScanDriverLibraries();

  // Baseline: the same engine with an empty scene and one camera.
  {
    Engine::GameObject* camera = Engine::GameObject::Create("Camera");
    camera->AddComponent<Engine::Camera>();
    TimeFrames(kWarmupFrames / 3, nullptr);
    result.empty = TimeFrames(kFrames / 2, nullptr);
    Engine::Object::DestroyImmediate(camera);
  }

  Gameplay::Networking::ServerSettings settings;
  settings.host = "127.0.0.1";
  settings.port = port;
  Network::SetSettings(settings);
  Network::SetNickname("Bench");
  Engine::GameObject::Create("NetworkingController")->AddComponent<Gameplay::Networking::NetworkingController>();
  Gameplay::GameLobby* lobby = Gameplay::EnterGame();
  std::vector<std::unique_ptr<Service::Client>> others;
  auto pump = [&others] {
    for (auto& c : others) c->Dispatch();
  };
  bool ready = lobby != nullptr && StepUntil([] { return Network::InLobby(); }, pump, 600);
  auto* controller = Gameplay::Networking::NetworkingController::Instance();
  if (ready) {
    controller->CreateRoom(Gameplay::Networking::CreateRoomParameters{});
    ready = StepUntil(
        [&] {
          auto* characters = lobby->GetAbility<Gameplay::LobbyCharactersAbility>();
          return lobby->State() == Gameplay::GameState::Lobby && characters->PlayerCharacter() != nullptr;
        },
        pump, 900);
  }
  for (int i = 1; ready && i < kPlayers; ++i) {
    others.push_back(std::make_unique<Service::Client>());
    Service::Client& c = *others.back();
    Service::ConnectOptions connect;
    connect.host = "127.0.0.1";
    connect.port = port;
    connect.nickname = "P" + std::to_string(i);
    ready = c.Connect(connect) && StepUntil([&] { return c.IsConnectedAndReady(); }, pump, 600);
    ready = ready && c.JoinLobby("NC") && StepUntil([&] { return c.InLobby(); }, pump, 600);
    ready = ready && c.JoinRoom(Network::RoomName()) && StepUntil([&] { return c.InRoom(); }, pump, 600);
    if (ready) c.Instantiate("Character", Service::Vec3{static_cast<float>(i), 0, 0}, Service::Quat{});
  }
  ready = ready &&
          StepUntil(
              [] {
                return Vellumtide::LifetimeManagement::Lifetime::GetList<GameWorld::Characters::Character>().Count() ==
                       kPlayers;
              },
              pump, 900);
  if (ready) {
    lobby->StartGame();
    ready = StepUntil(
        [] { return Gameplay::GameCycle::Instance() != nullptr && Gameplay::GameCycle::Instance()->RolesGiven(); },
        pump, 900);
  }
  if (!ready) {
    std::printf("%s: the match did not start\n", result.name.c_str());
  } else {
    result.ok = true;
    result.characters = Vellumtide::LifetimeManagement::Lifetime::GetList<GameWorld::Characters::Character>().Count();
    // The others walk circles on the ship and stream their poses, like players do.
    std::vector<int> views;
    for (auto& c : others) {
      c->SetStreamRate(20.0f);
      int mine = 0;
      for (const auto& [id, object] : c->Objects())
        if (object.owner == c->LocalActor()) mine = id;
      views.push_back(mine);
    }
    int frame = 0;
    auto walk = [&] {
      ++frame;
      for (std::size_t i = 0; i < others.size(); ++i) {
        Service::TransformState state;
        const float angle = static_cast<float>(frame) * 0.02f + static_cast<float>(i);
        state.position = Service::Vec3{3.0f * std::cos(angle), 0.0f, 3.0f * std::sin(angle)};
        state.rotation = Service::Quat{};
        others[i]->SetLocalState(views[i], state);
        others[i]->Dispatch();
      }
    };
    TimeFrames(kWarmupFrames, walk);
    // MATCH_BENCH_TRACE_GL traces the GL run instead of the headless one.
    g_tracing = gl == (std::getenv("MATCH_BENCH_TRACE_GL") != nullptr);
    result.match = TimeFrames(kFrames, walk);
    g_tracing = false;
  }
  others.clear();
  Engine::ClientStartup::Shutdown();
  Engine::Runtime::Shutdown();
  return result;
}

void Print(const Backend& b) {
  if (!b.ok) return;
  std::printf(
      "%-8s empty frame: median %7.1f us (mean %.1f, p95 %.1f), %ld allocations (+%ld in the GL driver) in %d "
      "frames\n"
      "%-8s match frame (%d players on the ship): median %7.1f us (mean %.1f, p95 %.1f), %ld allocations (+%ld in "
      "the GL driver) in %d frames\n"
      "%-8s ratio match / empty (median): %.2fx\n",
      b.name.c_str(), b.empty.medianUs, b.empty.meanUs, b.empty.p95Us, b.empty.allocations, b.empty.driverAllocations,
      b.empty.frames, b.name.c_str(), b.characters, b.match.medianUs, b.match.meanUs, b.match.p95Us,
      b.match.allocations, b.match.driverAllocations, b.match.frames, b.name.c_str(),
      b.empty.medianUs > 0 ? b.match.medianUs / b.empty.medianUs : 0.0);
}

}  // namespace

int main() {
  // GL without a display: the offscreen driver renders through Mesa with no X server.
  if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (const char* trace = std::getenv("MATCH_BENCH_TRACE")) g_traceLeft = std::atoi(trace);
  {
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder before anything is counted
  }
  Service::EmbeddedServer server;
  Service::ServerSettings settings;
  settings.bindAddress = "127.0.0.1";
  settings.port = 0;
  if (!server.Start(settings)) {
    std::printf("cannot start the room server\n");
    return 1;
  }
  const Backend headless = Run(false, server.Port());
  const Backend gl = Run(true, server.Port());
  server.Stop();
  Print(headless);
  Print(gl);
  if (!headless.ok) {
    std::printf("verdict: MISS (the headless match did not run)\n");
    return 1;
  }
  const bool timeOk = headless.match.medianUs <= kGoalHeadlessMedianUs;
  std::printf("goal: headless match frame median <= %.0f us: %.1f us -> %s\n", kGoalHeadlessMedianUs,
              headless.match.medianUs, timeOk ? "met" : "MISSED");
#if MATCH_BENCH_COUNTS
  const bool allocOk = headless.match.allocations == 0 && (!gl.ok || gl.match.allocations == 0);
  std::printf(
      "goal: no allocation of our own in steady match frames: %ld headless, %ld gl (the driver's not counted) "
      "-> %s\n",
      headless.match.allocations, gl.ok ? gl.match.allocations : 0L, allocOk ? "met" : "MISSED");
#else
  const bool allocOk = true;
  std::printf("goal: no allocation in steady match frames: not counted in a sanitizer build\n");
#endif
  std::printf("verdict: %s\n", timeOk && allocOk ? "PASS" : "MISS");
  return timeOk && allocOk ? 0 : 1;
}
