#include "service/protocol/TransportMemory.h"

#include <enet/enet.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace Service {
namespace {

// Blocks carry a header naming their class, so a free finds its list without a search. Sizes
// above the largest class go straight to malloc (large reliable messages are rare).
constexpr std::size_t kHeader = 16;
constexpr std::array<std::size_t, 10> kClassSizes{32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384};
constexpr std::uint32_t kLarge = 0xFFFF;
// A burst may grow a list; beyond this many kept blocks per class the rest go back to malloc.
constexpr std::size_t kMaxKeptPerClass = 4096;

struct FreeBlock {
  FreeBlock* next;
};

struct Pools {
  std::mutex mutex;
  std::array<FreeBlock*, kClassSizes.size()> free{};
  std::array<std::size_t, kClassSizes.size()> kept{};
  std::size_t live = 0;
};

Pools& P() {
  // Never destroyed: the transport may free blocks while statics are torn down.
  static Pools* pools = new Pools();
  return *pools;
}

std::uint32_t ClassOf(std::size_t size) {
  for (std::uint32_t i = 0; i < kClassSizes.size(); ++i)
    if (size <= kClassSizes[i]) return i;
  return kLarge;
}

void* Stamp(void* raw, std::uint32_t cls) {
  *static_cast<std::uint32_t*>(raw) = cls;
  return static_cast<char*>(raw) + kHeader;
}

void* EnetMalloc(std::size_t size) {
  return TransportAllocate(size);
}
void EnetFree(void* block) {
  TransportFree(block);
}
void EnetNoMemory() {
  std::abort();
}

}  // namespace

void* TransportAllocate(std::size_t size) {
  const std::uint32_t cls = ClassOf(size);
  Pools& pools = P();
  if (cls != kLarge) {
    std::lock_guard<std::mutex> lock(pools.mutex);
    ++pools.live;
    if (FreeBlock* block = pools.free[cls]) {
      pools.free[cls] = block->next;
      --pools.kept[cls];
      return Stamp(block, cls);
    }
  }
  void* raw = std::malloc(kHeader + (cls != kLarge ? kClassSizes[cls] : size));
  if (raw == nullptr) return nullptr;
  if (cls == kLarge) {
    std::lock_guard<std::mutex> lock(pools.mutex);
    ++pools.live;
  }
  return Stamp(raw, cls);
}

void TransportFree(void* block) {
  if (block == nullptr) return;
  void* raw = static_cast<char*>(block) - kHeader;
  const std::uint32_t cls = *static_cast<std::uint32_t*>(raw);
  Pools& pools = P();
  {
    std::lock_guard<std::mutex> lock(pools.mutex);
    --pools.live;
    if (cls != kLarge && pools.kept[cls] < kMaxKeptPerClass) {
      auto* freed = static_cast<FreeBlock*>(raw);
      freed->next = pools.free[cls];
      pools.free[cls] = freed;
      ++pools.kept[cls];
      return;
    }
  }
  std::free(raw);
}

TransportMemoryStats TransportMemory() {
  Pools& pools = P();
  std::lock_guard<std::mutex> lock(pools.mutex);
  TransportMemoryStats stats;
  for (std::size_t kept : pools.kept) stats.pooledBlocks += kept;
  stats.liveBlocks = pools.live;
  return stats;
}

void InitializeTransport() {
  static std::once_flag once;
  std::call_once(once, [] {
    ENetCallbacks callbacks{};
    callbacks.malloc = &EnetMalloc;
    callbacks.free = &EnetFree;
    callbacks.no_memory = &EnetNoMemory;
    enet_initialize_with_callbacks(ENET_VERSION, &callbacks);
  });
}

}  // namespace Service
