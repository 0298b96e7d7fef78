// The decoder: every input either decodes or is refused; what decodes re-encodes stably (byte
// comparison, so a NaN counts as equal to itself).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "service/protocol/Codec.h"
#include "service/protocol/Message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Service;
  // Limits this small can be exceeded by short inputs, so refusals are exercised as well as
  // successes.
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
    // A value that passed the limits once must pass them again in its own encoding; abort makes
    // the fuzzer record the input.
    if (!DecodeValue(once.data(), once.size(), back, limits)) std::abort();
    EncodeValue(back, twice);
    // The two encodings are compared with each other and not with the input, since MessagePack
    // lets the input spell a small number in a longer form. Sizes go first so memcmp stays inside
    // both buffers.
    if (once.size() != twice.size() || std::memcmp(once.data(), twice.data(), once.size()) != 0) std::abort();
  }
  // The reader's own scalar decoding must agree with the general decoder, value by value.
  {
    msgpack::zone zone;
    std::size_t off = 0;
    MessageReader scalar(limits);
    const msgpack::unpack_limit bounds(limits.maxArray, limits.maxMap, limits.maxString, limits.maxBin, 0,
                                       limits.maxDepth);
    while (off < size) {
      msgpack::object o;
      const std::size_t at = off;
      try {
        o = msgpack::unpack(zone, reinterpret_cast<const char*>(data), size, off, nullptr, nullptr, bounds);
      } catch (const std::exception&) {
        // Malformed, truncated or over-limit data gives no offset to continue from, so the walk
        // ends here.
        break;
      }
      std::int64_t i1 = 0, i2 = 0;
      scalar.Reset(data + at, size - at);
      const bool a = scalar.Int(i1), b = ObjectInt(o, i2);
      // Agreement covers the length consumed too: the reader must stop exactly where the general
      // decoder did.
      if (a != b || (a && (i1 != i2 || scalar.Offset() != off - at))) std::abort();
      bool b1 = false, b2 = false;
      scalar.Reset(data + at, size - at);
      if (scalar.Bool(b1) != ObjectBool(o, b2) || b1 != b2) std::abort();
      std::string_view s1, s2;
      scalar.Reset(data + at, size - at);
      // ObjectString is not given the limits, so the string limit is applied to its result by
      // hand.
      const bool c = scalar.String(s1, 1 << 20), d = ObjectString(o, s2) && s2.size() <= limits.maxString;
      if (c != d || (c && s1 != s2)) std::abort();
      double f1 = 0, f2 = 0;
      scalar.Reset(data + at, size - at);
      const bool e = scalar.Float(f1), g = ObjectFloat(o, f2);
      // Comparing bits tells 0.0 from -0.0, while two NaNs pass whatever their bits.
      if (e != g || (e && std::memcmp(&f1, &f2, sizeof f1) != 0 && !(f1 != f1 && f2 != f2))) std::abort();
    }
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
