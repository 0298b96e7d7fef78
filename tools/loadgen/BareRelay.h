#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace LoadGen {

// The baseline: forwards every packet it receives to the other peers of its room (the room is
// the connect data) without decoding it, with the same loop shape as the room server (drain
// everything, then flush once).
int RunBareRelay(std::uint16_t& port, std::size_t maxPeers, const std::atomic<bool>& stop,
                 void (*onBound)(std::uint16_t));

}  // namespace LoadGen
