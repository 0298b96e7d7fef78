#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "service/protocol/TransportMemory.h"

namespace Service {
namespace {

TEST(TransportMemoryTest, FreedBlocksAreReusedByTheirSizeClassAndLargeOnesGoBack) {
  InitializeTransport();
  const TransportMemoryStats start = TransportMemory();
  // Sizes across the classes, the edges included, and one past the largest.
  const std::size_t sizes[] = {0, 1, 32, 33, 100, 1024, 1025, 16384, 16385, 200000};
  std::vector<void*> blocks;
  for (std::size_t size : sizes) {
    void* block = TransportAllocate(size);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << "aligned for any field";
    std::memset(block, 0xAB, size);  // the whole size is usable (the sanitizers check)
    blocks.push_back(block);
  }
  EXPECT_EQ(TransportMemory().liveBlocks, start.liveBlocks + std::size(sizes));
  std::set<void*> freed;
  for (void* block : blocks) {
    freed.insert(block);
    TransportFree(block);
  }
  EXPECT_EQ(TransportMemory().liveBlocks, start.liveBlocks);
  // Pooled sizes come back from the free lists: the same addresses, no new memory.
  for (std::size_t size : {std::size_t{100}, std::size_t{1024}, std::size_t{16384}}) {
    void* again = TransportAllocate(size);
    EXPECT_TRUE(freed.count(again)) << size << " was not taken from its pool";
    TransportFree(again);
  }
  TransportFree(nullptr);  // like free(nullptr)
  EXPECT_EQ(TransportMemory().liveBlocks, start.liveBlocks);
}

}  // namespace
}  // namespace Service
