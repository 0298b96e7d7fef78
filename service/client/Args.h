#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "service/client/ClientTypes.h"

// Typed reads of call arguments. A missing argument or one of the wrong type makes the whole read
// fail, so a handler either gets every argument or none (the game logs and drops such a call).
namespace Service {

[[nodiscard]] inline bool ReadArg(const Value& v, bool& out) {
  return v.TryGetBool(out);
}
[[nodiscard]] inline bool ReadArg(const Value& v, std::int32_t& out) {
  return v.TryGetInt32(out);
}
[[nodiscard]] inline bool ReadArg(const Value& v, std::int64_t& out) {
  return v.TryGetInt(out);
}
[[nodiscard]] inline bool ReadArg(const Value& v, std::uint8_t& out) {
  return v.TryGetByte(out);
}
[[nodiscard]] inline bool ReadArg(const Value& v, double& out) {
  return v.TryGetFloat(out);
}
[[nodiscard]] inline bool ReadArg(const Value& v, float& out) {
  double d = 0;
  if (!v.TryGetFloat(d)) return false;
  out = static_cast<float>(d);
  return true;
}
[[nodiscard]] inline bool ReadArg(const Value& v, std::string& out) {
  return v.TryGetString(out);
}
[[nodiscard]] inline bool ReadArg(const Value& v, Bytes& out) {
  if (v.Type() != ValueType::Bytes) return false;
  out = v.AsBytes();
  return true;
}
[[nodiscard]] inline bool ReadArg(const Value& v, std::vector<int>& out) {
  if (v.Type() != ValueType::Array) return false;
  out.clear();
  for (const Value& e : v.AsArray()) {
    std::int32_t i = 0;
    if (!e.TryGetInt32(i)) return false;
    out.push_back(i);
  }
  return true;
}
[[nodiscard]] inline bool ReadArg(const Value& v, ValueArray& out) {
  if (v.Type() != ValueType::Array) return false;
  out = v.AsArray();
  return true;
}
[[nodiscard]] inline bool ReadArg(const Value& v, ValueMap& out) {
  if (v.Type() != ValueType::Map) return false;
  out = v.AsMap();
  return true;
}
[[nodiscard]] inline bool ReadArg(const Value& v, Value& out) {
  out = v;
  return true;
}

// ReadArgs(args, owner, colour): exactly sizeof...(T) arguments of those types.
template <typename... T>
[[nodiscard]] bool ReadArgs(const ValueArray& args, T&... out) {
  if (args.size() != sizeof...(T)) return false;
  std::size_t i = 0;
  return (ReadArg(args[i++], out) && ...);
}

// Wraps a handler taking typed arguments:
//   client.RegisterRpc("SetGameLobbyColor", TypedRpc<std::int32_t, std::uint8_t>(
//       [](const CallInfo& info, std::int32_t owner, std::uint8_t colour) { ... },
//       [](const CallInfo& info) { /* log: ill-typed */ }));
template <typename... T, typename F>
RpcHandler TypedRpc(F handler, std::function<void(const CallInfo&)> illTyped = {}) {
  return [handler = std::move(handler), illTyped = std::move(illTyped)](const CallInfo& info, const ValueArray& args) {
    std::tuple<T...> values;
    const bool ok = std::apply([&](auto&... v) { return ReadArgs(args, v...); }, values);
    if (!ok) {
      if (illTyped) illTyped(info);
      return;
    }
    std::apply([&](auto&... v) { handler(info, v...); }, values);
  };
}

}  // namespace Service
