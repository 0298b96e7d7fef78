#pragma once
// Decode bounds shared by the server and the client, so both ends agree on what a well-formed
// message may hold (docs/protocol.md, "Decoding").
#include <cstddef>

#include "service/protocol/Codec.h"

namespace Service::Wire {

inline constexpr std::size_t kMaxArrayElements = 4096;  // one array: call arguments, player and room lists
inline constexpr std::size_t kMaxMapEntries = 1024;     // one map: room properties and their changes
inline constexpr std::size_t kMaxDepth = 16;            // nesting of arrays and maps

// Fixed string fields as the client reads them: room, method and template names, nicknames,
// user ids, refusal texts. Each is at least the largest value a server may be configured to send.
inline constexpr std::size_t kMaxNameLength = 1024;
inline constexpr std::size_t kMaxUserIdLength = 256;
inline constexpr std::size_t kMaxErrorTextLength = 4096;

// A message decoder's bounds: strings up to maxString bytes, byte arrays up to maxBin.
inline DecodeLimits MessageDecodeLimits(std::size_t maxString, std::size_t maxBin) {
  DecodeLimits limits;
  limits.maxString = maxString;
  limits.maxBin = maxBin;
  limits.maxArray = kMaxArrayElements;
  limits.maxMap = kMaxMapEntries;
  limits.maxDepth = kMaxDepth;
  return limits;
}

}  // namespace Service::Wire
