/*
 * Converts Value trees to MessagePack bytes and back. PackValue writes a tree depth first;
 * DecodeValue unpacks a buffer into temporary msgpack objects, which ToValue then copies into a
 * Value that owns its data. Size limits apply while unpacking, and library exceptions end there as
 * a plain false. The Object readers each convert one already decoded object and leave their output
 * alone on failure.
 */
#include "service/protocol/Codec.h"

#include <cstring>
#include <limits>

namespace Service {

// Containers write their count first and then exactly that many elements, or the reader would lose
// its place. Depth isn't limited here, so a value nested deeper than the receiver's maxDepth
// encodes but won't decode.
void PackValue(Packer& packer, const Value& value) {
  switch (value.Type()) {
    case ValueType::Nil:
      packer.pack_nil();
      break;
    case ValueType::Bool:
      value.AsBool() ? packer.pack_true() : packer.pack_false();
      break;
    case ValueType::Int:
      // Takes the shortest form that fits: 5 needs one byte, 300 needs three.
      packer.pack_int64(value.AsInt());
      break;
    case ValueType::Float:
      PackFloat64(packer, value.AsFloat());
      break;
    case ValueType::String: {
      const std::string& s = value.AsString();
      packer.pack_str(static_cast<std::uint32_t>(s.size()));
      packer.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
      break;
    }
    case ValueType::Bytes: {
      const Bytes& b = value.AsBytes();
      packer.pack_bin(static_cast<std::uint32_t>(b.size()));
      packer.pack_bin_body(reinterpret_cast<const char*>(b.data()), static_cast<std::uint32_t>(b.size()));
      break;
    }
    case ValueType::Array: {
      const ValueArray& a = value.AsArray();
      packer.pack_array(static_cast<std::uint32_t>(a.size()));
      for (const Value& v : a) PackValue(packer, v);
      break;
    }
    case ValueType::Map: {
      const ValueMap& m = value.AsMap();
      packer.pack_map(static_cast<std::uint32_t>(m.size()));
      for (const auto& [k, v] : m) {
        packer.pack_str(static_cast<std::uint32_t>(k.size()));
        packer.pack_str_body(k.data(), static_cast<std::uint32_t>(k.size()));
        PackValue(packer, v);
      }
      break;
    }
  }
}

// Writes the type byte 0xcb and then the bits, highest byte first: 1.0 becomes cb 3f f0 and six
// zero bytes. pack_bin_body adds no length header, which is why it can append a finished element.
void PackFloat64(Packer& packer, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char buffer[9];
  buffer[0] = static_cast<char>(0xcb);
  for (int i = 0; i < 8; ++i) buffer[1 + i] = static_cast<char>(bits >> (56 - 8 * i));
  packer.pack_bin_body(buffer, sizeof buffer);  // raw append
}

// Same scheme with type byte 0xca and four bytes: 1.0f becomes ca 3f 80 00 00.
void PackFloat32(Packer& packer, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char buffer[5];
  buffer[0] = static_cast<char>(0xca);
  for (int i = 0; i < 4; ++i) buffer[1 + i] = static_cast<char>(bits >> (24 - 8 * i));
  packer.pack_bin_body(buffer, sizeof buffer);
}

// maxDepth counts the container levels still allowed: at 0 scalars pass but arrays and maps don't,
// so [[1]] needs 2. Containers are built in locals, so a failure inside one leaves `out`
// unchanged.
bool ToValue(const msgpack::object& o, Value& out, std::size_t maxDepth) {
  switch (o.type) {
    case msgpack::type::NIL:
      out = Value();
      return true;
    case msgpack::type::BOOLEAN:
      out = Value(o.via.boolean);
      return true;
    case msgpack::type::POSITIVE_INTEGER:
      // 2^63 - 1 is accepted; 2^63 is refused, as the cast would make it negative.
      if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
      out = Value(static_cast<std::int64_t>(o.via.u64));
      return true;
    case msgpack::type::NEGATIVE_INTEGER:
      out = Value(o.via.i64);
      return true;
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64:
      // msgpack widens a 32-bit float when unpacking, so both types are read from f64.
      out = Value(o.via.f64);
      return true;
    case msgpack::type::STR:
      out = Value(std::string(o.via.str.ptr, o.via.str.size));
      return true;
    case msgpack::type::BIN: {
      const auto* p = reinterpret_cast<const std::uint8_t*>(o.via.bin.ptr);
      out = Value(Bytes(p, p + o.via.bin.size));
      return true;
    }
    case msgpack::type::ARRAY: {
      if (maxDepth == 0) return false;
      ValueArray array(o.via.array.size);
      for (std::uint32_t i = 0; i < o.via.array.size; ++i)
        if (!ToValue(o.via.array.ptr[i], array[i], maxDepth - 1)) return false;
      out = Value(std::move(array));
      return true;
    }
    case msgpack::type::MAP: {
      if (maxDepth == 0) return false;
      ValueMap map;
      for (std::uint32_t i = 0; i < o.via.map.size; ++i) {
        const msgpack::object_kv& kv = o.via.map.ptr[i];
        if (kv.key.type != msgpack::type::STR) return false;
        Value v;
        if (!ToValue(kv.val, v, maxDepth - 1)) return false;
        // A repeated key keeps its last value: {"a": 1, "a": 2} gives a = 2.
        map.insert_or_assign(std::string(kv.key.via.str.ptr, kv.key.via.str.size), std::move(v));
      }
      out = Value(std::move(map));
      return true;
    }
    default:
      return false;
  }
}

void EncodeValue(const Value& value, msgpack::sbuffer& out) {
  Packer packer(out);
  PackValue(packer, value);
}

namespace {
// Returning true lets unpacked strings and byte arrays point into the input instead of being
// copied to the zone. That holds because ToValue copies them before DecodeValue returns.
bool ReferenceAll(msgpack::type::object_type, std::size_t, void*) {
  return true;
}
}  // namespace

bool DecodeValue(const void* data, std::size_t size, Value& out, const DecodeLimits& limits) {
  try {
    // Owns the arrays and maps that the unpacked object points to, so it must outlive the ToValue
    // call.
    msgpack::zone zone;
    std::size_t off = 0;
    // The 0 is the limit for extension bodies, which a Value can't hold anyway.
    msgpack::unpack_limit limit(limits.maxArray, limits.maxMap, limits.maxString, limits.maxBin, 0, limits.maxDepth);
    msgpack::object o = msgpack::unpack(zone, static_cast<const char*>(data), size, off, ReferenceAll, nullptr, limit);
    // Bytes left over mean the buffer wasn't one value: 01 02 stops at offset 1 of 2 and is
    // refused.
    if (off != size) return false;
    return ToValue(o, out, limits.maxDepth);
  } catch (const std::exception&) {
    return false;
  }
}

bool ObjectInt(const msgpack::object& o, std::int64_t& out) {
  if (o.type == msgpack::type::POSITIVE_INTEGER) {
    if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    out = static_cast<std::int64_t>(o.via.u64);
    return true;
  }
  if (o.type == msgpack::type::NEGATIVE_INTEGER) {
    out = o.via.i64;
    return true;
  }
  return false;
}

bool ObjectInt32(const msgpack::object& o, std::int32_t& out) {
  std::int64_t i = 0;
  // Out-of-range numbers are refused, not cut down: 2147483648 fails.
  if (!ObjectInt(o, i) || i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(i);
  return true;
}

bool ObjectFloat(const msgpack::object& o, double& out) {
  if (o.type == msgpack::type::FLOAT32 || o.type == msgpack::type::FLOAT64) {
    out = o.via.f64;
    return true;
  }
  std::int64_t i = 0;
  if (!ObjectInt(o, i)) return false;
  // Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
  out = static_cast<double>(i);
  return true;
}

bool ObjectBool(const msgpack::object& o, bool& out) {
  if (o.type != msgpack::type::BOOLEAN) return false;
  out = o.via.boolean;
  return true;
}

// The view doesn't own its text, so use it only while the object's buffer or zone is alive.
bool ObjectString(const msgpack::object& o, std::string_view& out) {
  if (o.type != msgpack::type::STR) return false;
  out = std::string_view(o.via.str.ptr, o.via.str.size);
  return true;
}

}  // namespace Service
