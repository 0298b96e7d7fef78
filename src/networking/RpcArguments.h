/*
 * Converts between C++ values and the service's Value type for remote call arguments. Each
 * supported type has an RpcArgument specialisation that pairs a checked Read with a Write, and the
 * two functions at the end apply them across a whole argument list. ReadRpcArguments takes its
 * expected types from the tuple, so the handler's signature decides what is accepted. A new
 * argument type needs a specialisation whose Read accepts what its Write produces.
 */
#pragma once
// Typed reading of call arguments: a call whose arguments do not match the handler's types and
// count is refused before the handler runs.
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "service/protocol/Value.h"

namespace Gameplay::Networking {

// Left undefined so that an argument type without a specialisation fails to compile.
template <class T>
struct RpcArgument;

template <>
struct RpcArgument<bool> {
  [[nodiscard]] static bool Read(const Service::Value& v, bool& out) {
    return v.Type() == Service::ValueType::Bool && v.TryGetBool(out);
  }
  static Service::Value Write(bool b) { return Service::Value(b); }
  static constexpr const char* kName = "bool";
};
template <>
struct RpcArgument<int> {
  [[nodiscard]] static bool Read(const Service::Value& v, int& out) {
    std::int32_t i = 0;
    // The local keeps the caller's variable untouched when the read fails.
    if (!v.IsInt() || !v.TryGetInt32(i)) return false;
    out = i;
    return true;
  }
  static Service::Value Write(int i) { return Service::Value(i); }
  static constexpr const char* kName = "int";
};
template <>
struct RpcArgument<std::uint8_t> {
  // Write sends a byte as an int, so Read checks for an int before asking for a byte: 7 travels as
  // the int 7 and returns as the byte 7.
  [[nodiscard]] static bool Read(const Service::Value& v, std::uint8_t& out) { return v.IsInt() && v.TryGetByte(out); }
  static Service::Value Write(std::uint8_t b) { return Service::Value(static_cast<int>(b)); }
  static constexpr const char* kName = "byte";
};
template <>
struct RpcArgument<float> {
  [[nodiscard]] static bool Read(const Service::Value& v, float& out) {
    // The service hands out a double, so the value is narrowed to float, which can lose precision.
    double d = 0;
    if (!v.TryGetFloat(d)) return false;
    out = static_cast<float>(d);
    return true;
  }
  static Service::Value Write(float f) { return Service::Value(f); }
  static constexpr const char* kName = "float";
};
template <>
struct RpcArgument<std::string> {
  [[nodiscard]] static bool Read(const Service::Value& v, std::string& out) { return v.TryGetString(out); }
  static Service::Value Write(const std::string& s) { return Service::Value(s); }
  static constexpr const char* kName = "string";
};
template <>
struct RpcArgument<Service::Bytes> {
  [[nodiscard]] static bool Read(const Service::Value& v, Service::Bytes& out) {
    // The type is checked before AsBytes is called, and out is assigned only on a match.
    if (v.Type() != Service::ValueType::Bytes) return false;
    out = v.AsBytes();
    return true;
  }
  static Service::Value Write(const Service::Bytes& b) { return Service::Value(b); }
  static constexpr const char* kName = "bytes";
};
template <>
struct RpcArgument<std::vector<int>> {
  [[nodiscard]] static bool Read(const Service::Value& v, std::vector<int>& out) {
    if (v.Type() != Service::ValueType::Array) return false;
    out.clear();
    out.reserve(v.Size());
    for (const Service::Value& e : v.AsArray()) {
      int i = 0;
      // One element that is not an int refuses the whole array; out then holds the elements read
      // before it, so use it only after true is returned.
      if (!RpcArgument<int>::Read(e, i)) return false;
      out.push_back(i);
    }
    return true;
  }
  static Service::Value Write(const std::vector<int>& ints) { return Service::Value::IntArray(ints); }
  static constexpr const char* kName = "int array";
};

// Only for sending: without a Read, a handler cannot take a raw pointer and must ask for
// std::string.
template <>
struct RpcArgument<const char*> {
  static Service::Value Write(const char* s) { return Service::Value(s); }
};

template <class... A>
[[nodiscard]] bool ReadRpcArguments(const Service::ValueArray& args, std::tuple<A...>& out) {
  // The count must match exactly, which also keeps args[I] within bounds below. Reading then runs
  // left to right and stops at the first mismatch, leaving earlier tuple elements already filled.
  // An empty list matches an empty tuple.
  if (args.size() != sizeof...(A)) return false;
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (RpcArgument<A>::Read(args[I], std::get<I>(out)) && ...);
  }
  (std::index_sequence_for<A...>{});
}

// Converts send arguments with the same rules as the receiving side (a byte travels as an int).
template <class... A>
Service::ValueArray WriteRpcArguments(const A&... args) {
  // The fold appends from left to right, so positions match the tuple indexes used when reading.
  Service::ValueArray out;
  out.reserve(sizeof...(A));
  (out.push_back(RpcArgument<std::decay_t<A>>::Write(args)), ...);
  return out;
}

}  // namespace Gameplay::Networking
