#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Service {

class Value;
using ValueArray = std::vector<Value>;
using ValueMap = std::map<std::string, Value, std::less<>>;
using Bytes = std::vector<std::uint8_t>;

enum class ValueType : std::uint8_t { Nil, Bool, Int, Float, String, Bytes, Array, Map };

// A call argument, event payload or property value: nil, bool, int, float, string, bytes, array or
// map with string keys. Accessors never throw: a value of the wrong type yields the fallback.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) Value(T i) : data_(static_cast<std::int64_t>(i)) {}
  Value(double f) : data_(f) {}
  Value(float f) : data_(static_cast<double>(f)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(Bytes b) : data_(std::move(b)) {}
  Value(ValueArray a) : data_(std::move(a)) {}
  Value(ValueMap m) : data_(std::move(m)) {}
  static Value IntArray(const std::vector<int>& ints);

  ValueType Type() const { return static_cast<ValueType>(data_.index()); }
  bool IsNil() const { return Type() == ValueType::Nil; }
  bool IsInt() const { return Type() == ValueType::Int; }
  bool IsNumber() const { return Type() == ValueType::Int || Type() == ValueType::Float; }

  [[nodiscard]] bool TryGetBool(bool& out) const;
  [[nodiscard]] bool TryGetInt(std::int64_t& out) const;
  [[nodiscard]] bool TryGetInt32(std::int32_t& out) const;  // fails when out of 32-bit range
  [[nodiscard]] bool TryGetByte(std::uint8_t& out) const;   // fails when out of 0..255
  [[nodiscard]] bool TryGetFloat(double& out) const;        // ints convert
  [[nodiscard]] bool TryGetString(std::string& out) const;

  bool AsBool(bool fallback = false) const;
  std::int64_t AsInt(std::int64_t fallback = 0) const;
  double AsFloat(double fallback = 0.0) const;
  const std::string& AsString() const;  // empty when not a string
  const Bytes& AsBytes() const;         // empty when not bytes
  const ValueArray& AsArray() const;    // empty when not an array
  const ValueMap& AsMap() const;        // empty when not a map
  std::vector<int> AsIntArray() const;  // elements that are not ints are skipped

  std::size_t Size() const;                             // elements of an array or map, else 0
  const Value& operator[](std::size_t index) const;     // nil when out of range or not an array
  const Value& operator[](std::string_view key) const;  // nil when missing or not a map

  // Ints and floats compare by numeric value; other types must match exactly.
  bool operator==(const Value& other) const;

  std::string ToDebugString() const;

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, ValueArray, ValueMap> data_;
};

const Value& NilValue();

}  // namespace Service
