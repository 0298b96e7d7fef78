#pragma once
#include <msgpack.hpp>
#include <string_view>

#include "service/protocol/Value.h"

// MessagePack conversion of values and typed reads of decoded objects. Every read fails softly.
namespace Service {

using Packer = msgpack::packer<msgpack::sbuffer>;

struct DecodeLimits {
  std::size_t maxString = 4096;  // bytes of one string
  std::size_t maxBin = 65536;    // bytes of one byte array
  std::size_t maxArray = 1024;   // elements of one array
  std::size_t maxMap = 256;      // entries of one map
  std::size_t maxDepth = 16;     // nesting of arrays and maps
};

void PackValue(Packer& packer, const Value& value);
// Always a float on the wire: msgpack-cxx's pack_double writes integral doubles as integers,
// which would turn a 1.0 argument into an int on the receiver.
void PackFloat64(Packer& packer, double value);
void PackFloat32(Packer& packer, float value);

// False when the object holds something a Value cannot (extension types, non-string map keys,
// unsigned integers past the signed range) or nests deeper than maxDepth.
bool ToValue(const msgpack::object& object, Value& out, std::size_t maxDepth = 16);

// Whole-buffer helpers (one value per buffer).
void EncodeValue(const Value& value, msgpack::sbuffer& out);
[[nodiscard]] bool DecodeValue(const void* data, std::size_t size, Value& out, const DecodeLimits& limits = {});

bool ObjectInt(const msgpack::object& o, std::int64_t& out);
bool ObjectInt32(const msgpack::object& o, std::int32_t& out);
bool ObjectFloat(const msgpack::object& o, double& out);  // ints convert
bool ObjectBool(const msgpack::object& o, bool& out);
bool ObjectString(const msgpack::object& o, std::string_view& out);

}  // namespace Service
