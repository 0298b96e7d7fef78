/*
 * Gives typed access to a value that holds one of several kinds. The TryGet methods report a wrong
 * kind by returning false and leave the output alone, while the As methods build on the same
 * checks and give a fallback or a shared empty object. Lookups in arrays and maps likewise end in
 * a shared nil, so a chain of them through absent data needs no checks between steps.
 */
#include "service/protocol/Value.h"

#include <cstdio>
#include <limits>

namespace Service {

namespace {
// Targets for accessors that return references when the kind does not match. They must live as
// long as the program and stay const, since every caller shares them. Static initialisers in other
// source files may run before these are built.
const std::string kEmptyString;
const Bytes kEmptyBytes;
const ValueArray kEmptyArray;
const ValueMap kEmptyMap;
const Value kNil;
}  // namespace

const Value& NilValue() {
  return kNil;
}

Value Value::IntArray(const std::vector<int>& ints) {
  ValueArray array;
  array.reserve(ints.size());
  for (int i : ints) array.emplace_back(i);
  return Value(std::move(array));
}

// No conversion from numbers: an Int of 1 is not a Bool.
bool Value::TryGetBool(bool& out) const {
  if (const bool* b = std::get_if<bool>(&data_)) {
    out = *b;
    return true;
  }
  return false;
}

bool Value::TryGetInt(std::int64_t& out) const {
  if (const std::int64_t* i = std::get_if<std::int64_t>(&data_)) {
    out = *i;
    return true;
  }
  return false;
}

// Out-of-range integers are refused, not wrapped: 3000000000 returns false.
bool Value::TryGetInt32(std::int32_t& out) const {
  std::int64_t i = 0;
  if (!TryGetInt(i) || i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(i);
  return true;
}

bool Value::TryGetByte(std::uint8_t& out) const {
  std::int64_t i = 0;
  if (!TryGetInt(i) || i < 0 || i > 255) return false;
  out = static_cast<std::uint8_t>(i);
  return true;
}

// Widening goes one way: an Int 3 reads as 3.0, but TryGetInt refuses a Float 3.0. Integers beyond
// 2^53 may be rounded.
bool Value::TryGetFloat(double& out) const {
  if (const double* f = std::get_if<double>(&data_)) {
    out = *f;
    return true;
  }
  if (const std::int64_t* i = std::get_if<std::int64_t>(&data_)) {
    out = static_cast<double>(*i);
    return true;
  }
  return false;
}

bool Value::TryGetString(std::string& out) const {
  if (const std::string* s = std::get_if<std::string>(&data_)) {
    out = *s;
    return true;
  }
  return false;
}

bool Value::AsBool(bool fallback) const {
  bool v{};
  return TryGetBool(v) ? v : fallback;
}

std::int64_t Value::AsInt(std::int64_t fallback) const {
  std::int64_t v{};
  return TryGetInt(v) ? v : fallback;
}

double Value::AsFloat(double fallback) const {
  double v{};
  return TryGetFloat(v) ? v : fallback;
}

// The reference points into this value or at the shared empty string, so do not keep it after the
// value changes or dies.
const std::string& Value::AsString() const {
  const std::string* s = std::get_if<std::string>(&data_);
  return s ? *s : kEmptyString;
}

const Bytes& Value::AsBytes() const {
  const Bytes* b = std::get_if<Bytes>(&data_);
  return b ? *b : kEmptyBytes;
}

const ValueArray& Value::AsArray() const {
  const ValueArray* a = std::get_if<ValueArray>(&data_);
  return a ? *a : kEmptyArray;
}

const ValueMap& Value::AsMap() const {
  const ValueMap* m = std::get_if<ValueMap>(&data_);
  return m ? *m : kEmptyMap;
}

// Elements that are not 32-bit integers are skipped, so positions can shift: [1, "a", 3] gives {1,
// 3}.
std::vector<int> Value::AsIntArray() const {
  std::vector<int> out;
  for (const Value& v : AsArray()) {
    std::int32_t i = 0;
    if (v.TryGetInt32(i)) out.push_back(i);
  }
  return out;
}

// Counts elements or map entries only; a string or byte array gives 0, not its length.
std::size_t Value::Size() const {
  if (const ValueArray* a = std::get_if<ValueArray>(&data_)) return a->size();
  if (const ValueMap* m = std::get_if<ValueMap>(&data_)) return m->size();
  return 0;
}

const Value& Value::operator[](std::size_t index) const {
  const ValueArray& a = AsArray();
  return index < a.size() ? a[index] : kNil;
}

// An absent key, a stored nil and a value that is not a map all look the same to the caller.
const Value& Value::operator[](std::string_view key) const {
  const ValueMap& m = AsMap();
  auto it = m.find(key);
  return it == m.end() ? kNil : it->second;
}

bool Value::operator==(const Value& other) const {
  if (IsNumber() && other.IsNumber()) {
    // Integers are compared as integers because doubles would merge large neighbours such as
    // 9007199254740992 and 9007199254740993. Mixed pairs go through double, so Int 2 equals Float
    // 2.0.
    if (IsInt() && other.IsInt()) return AsInt() == other.AsInt();
    return AsFloat() == other.AsFloat();
  }
  return data_ == other.data_;
}

// Calls itself for nested values. The text is for reading, not parsing back: strings are not
// escaped and byte arrays show only their size.
std::string Value::ToDebugString() const {
  switch (Type()) {
    case ValueType::Nil:
      return "nil";
    case ValueType::Bool:
      return AsBool() ? "true" : "false";
    case ValueType::Int:
      return std::to_string(AsInt());
    case ValueType::Float: {
      char buffer[32];
      // Six significant digits at most, so 1234567.0 prints as 1.23457e+06 and fits the buffer
      // easily.
      std::snprintf(buffer, sizeof buffer, "%g", AsFloat());
      return buffer;
    }
    case ValueType::String:
      return "\"" + AsString() + "\"";
    case ValueType::Bytes:
      return "bytes(" + std::to_string(AsBytes().size()) + ")";
    case ValueType::Array: {
      std::string s = "[";
      for (std::size_t i = 0; i < Size(); ++i) {
        if (i) s += ',';
        s += (*this)[i].ToDebugString();
      }
      return s + "]";
    }
    case ValueType::Map: {
      std::string s = "{";
      bool first = true;
      for (const auto& [k, v] : AsMap()) {
        // Keys go without quotes, giving for example {a:1,b:"x"}.
        s += (first ? "" : ",") + k + ":" + v.ToDebugString();
        first = false;
      }
      return s + "}";
    }
  }
  return "?";
}

}  // namespace Service
