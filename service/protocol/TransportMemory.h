#pragma once
// The transport's memory: every packet, command and acknowledgement the transport library makes
// comes from size-class pools kept for reuse, so a steady stream of traffic allocates nothing
// once the pools have grown to it. Client and server initialise the transport through this one
// call, so the library never mixes its default allocator with the pools.
#include <cstddef>

namespace Service {

// Initialises the transport with the pooled allocator; once per process, later calls do nothing.
void InitializeTransport();

// Bytes kept in the pools' free lists and blocks handed out (for tests and tools).
struct TransportMemoryStats {
  std::size_t pooledBlocks = 0;
  std::size_t liveBlocks = 0;
};
TransportMemoryStats TransportMemory();

// The pooled allocator itself (what the transport calls).
void* TransportAllocate(std::size_t size);
void TransportFree(void* block);

}  // namespace Service
