#pragma once
// Records carried by the networking bus: plain structs whose fields are written one by one in a
// fixed byte order (little-endian, no padding), so clients built by different compilers or for
// different machines read the same bytes the same way. Nothing here copies a struct's memory.
//
// A record type derives from INetworkingData and names itself and its fields:
//   struct ScoreRecord : INetworkingData {
//     std::int32_t score = 0;
//     static constexpr std::string_view kTypeName = "Game::ScoreRecord";
//     static constexpr auto kFields = std::make_tuple(BusField("score", &ScoreRecord::score));
//   };
//   STOWAWAY_BUS_RECORD(ScoreRecord);  // at namespace scope, beside the type
// The name is spelled out rather than taken from the compiler, whose type names differ between
// compilers; every bus numbers the record types by it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Gameplay::Networking {

// Marker of a record type.
struct INetworkingData {};

template <class T>
concept BusFieldType = std::is_same_v<T, bool> ||(std::is_integral_v<T> && sizeof(T) <= 8) ||
                       std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_enum_v<T>;

template <class R, class F>
struct BusFieldOf {
  std::string_view name;
  F R::*member;
};

template <class R, class F>
requires BusFieldType<F>
constexpr BusFieldOf<R, F> BusField(std::string_view name, F R::*member) {
  return {name, member};
}

// Little-endian writing and strict reading of one field value at a time.
namespace BusBytes {

template <class F>
constexpr std::size_t SizeOf() {
  if constexpr (std::is_enum_v<F>) {
    return sizeof(std::underlying_type_t<F>);
  } else if constexpr (std::is_same_v<F, bool>) {
    return 1;
  } else {
    return sizeof(F);
  }
}

template <class U>
void PutUnsigned(U value, std::uint8_t* out) {
  for (std::size_t i = 0; i < sizeof(U); ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
template <class U>
U GetUnsigned(const std::uint8_t* in) {
  U value = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) value = static_cast<U>(value | (static_cast<U>(in[i]) << (8 * i)));
  return value;
}

template <class F>
void Put(const F& value, std::uint8_t* out) {
  if constexpr (std::is_enum_v<F>) {
    Put(static_cast<std::underlying_type_t<F>>(value), out);
  } else if constexpr (std::is_same_v<F, bool>) {
    out[0] = value ? 1 : 0;
  } else if constexpr (std::is_same_v<F, float>) {
    PutUnsigned(std::bit_cast<std::uint32_t>(value), out);
  } else if constexpr (std::is_same_v<F, double>) {
    PutUnsigned(std::bit_cast<std::uint64_t>(value), out);
  } else {
    PutUnsigned(static_cast<std::make_unsigned_t<F>>(value), out);
  }
}

// False for a byte that is no value of the field's type (a bool other than 0 or 1).
template <class F>
bool Get(const std::uint8_t* in, F& value) {
  if constexpr (std::is_enum_v<F>) {
    std::underlying_type_t<F> raw{};
    if (!Get(in, raw)) return false;
    value = static_cast<F>(raw);
  } else if constexpr (std::is_same_v<F, bool>) {
    if (in[0] > 1) return false;
    value = in[0] == 1;
  } else if constexpr (std::is_same_v<F, float>) {
    value = std::bit_cast<float>(GetUnsigned<std::uint32_t>(in));
  } else if constexpr (std::is_same_v<F, double>) {
    value = std::bit_cast<double>(GetUnsigned<std::uint64_t>(in));
  } else {
    value = static_cast<F>(GetUnsigned<std::make_unsigned_t<F>>(in));
  }
  return true;
}

}  // namespace BusBytes

template <class T>
concept NetworkingRecord = std::is_base_of_v<INetworkingData, T> && std::is_default_constructible_v<T> && requires {
  { T::kTypeName } -> std::convertible_to<std::string_view>;
  T::kFields;
};

// The wire form of a record type: its size and how its fields are written and read.
template <NetworkingRecord T>
struct BusCodec {
  template <class R, class F>
  static constexpr std::size_t FieldSize(const BusFieldOf<R, F>&) {
    return BusBytes::SizeOf<F>();
  }
  static constexpr std::size_t Size() {
    return std::apply([](const auto&... field) { return (std::size_t{0} + ... + FieldSize(field)); }, T::kFields);
  }

  static std::vector<std::uint8_t> Write(const T& record) {
    std::vector<std::uint8_t> bytes(Size());
    std::size_t at = 0;
    std::apply(
        [&](const auto&... field) {
          ((BusBytes::Put(record.*(field.member), bytes.data() + at), at += FieldSize(field)), ...);
        },
        T::kFields);
    return bytes;
  }

  // False unless `size` is exactly the record's size and every field reads as a value.
  static bool Read(const std::uint8_t* bytes, std::size_t size, T& record) {
    if (size != Size()) return false;
    std::size_t at = 0;
    bool ok = true;
    std::apply(
        [&](const auto&... field) {
          ((ok = ok && BusBytes::Get(bytes + at, record.*(field.member)), at += FieldSize(field)), ...);
        },
        T::kFields);
    return ok;
  }

  static std::vector<std::string_view> FieldNames() {
    return std::apply([](const auto&... field) { return std::vector<std::string_view>{field.name...}; }, T::kFields);
  }
};

// Every record type linked into the program, as the record's header declared it. Buses number
// the types by name when they are created.
class BusCatalogue {
 public:
  struct Entry {
    std::string_view name;
    std::type_index type;
    std::size_t size;
    std::vector<std::string_view> fields;
  };

  template <NetworkingRecord T>
  static bool Add() {
    return Add(Entry{T::kTypeName, std::type_index(typeid(T)), BusCodec<T>::Size(), BusCodec<T>::FieldNames()});
  }
  static bool Add(Entry entry);
  // In the order the program declared them; a type is listed once.
  static const std::vector<Entry>& Entries();
};

}  // namespace Gameplay::Networking

// Declares a record type to the bus; at namespace scope, in the header that defines the type.
#define STOWAWAY_BUS_RECORD_JOIN2(a, b) a##b
#define STOWAWAY_BUS_RECORD_JOIN(a, b) STOWAWAY_BUS_RECORD_JOIN2(a, b)
#define STOWAWAY_BUS_RECORD(T)                                                         \
  [[maybe_unused]] inline const bool STOWAWAY_BUS_RECORD_JOIN(kBusRecordDeclared, T) = \
      ::Gameplay::Networking::BusCatalogue::Add<T>()
