// The decoder: every input either decodes or is refused; what decodes re-encodes stably (byte
// comparison, so a NaN counts as equal to itself).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "service/protocol/Codec.h"
#include "service/protocol/Message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Service;
  DecodeLimits limits;
  limits.maxString = 1024;
  limits.maxBin = 1024;
  limits.maxArray = 256;
  limits.maxMap = 64;
  Value value;
  if (DecodeValue(data, size, value, limits)) {
    msgpack::sbuffer once, twice;
    EncodeValue(value, once);
    Value back;
    if (!DecodeValue(once.data(), once.size(), back, limits)) std::abort();
    EncodeValue(back, twice);
    if (once.size() != twice.size() || std::memcmp(once.data(), twice.data(), once.size()) != 0) std::abort();
  }
  MessageReader reader(limits);
  reader.Reset(data, size);
  Op op{};
  if (reader.ReadOp(op)) {
    Value field;
    while (!reader.AtEnd() && reader.Val(field)) {
    }
  }
  return 0;
}
