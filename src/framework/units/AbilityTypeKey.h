#pragma once
// Keys of the units' lookup caches: a type with its hash computed once, so a warm lookup hashes
// nothing and compares type_info pointers first.
#include <cstddef>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace Vellumtide::UnitFramework {

struct AbilityTypeKey {
  explicit AbilityTypeKey(const std::type_info& info) : type(info), hash(type.hash_code()) {}
  std::type_index type;
  std::size_t hash;
  bool operator==(const AbilityTypeKey& other) const { return type == other.type; }
};

struct AbilityTypeKeyHash {
  std::size_t operator()(const AbilityTypeKey& key) const { return key.hash; }
};

template <class A>
const AbilityTypeKey& AbilityTypeKeyOf() {
  static const AbilityTypeKey key(typeid(A));
  return key;
}

// "Gameplay::Player::KillAbility" -> "KillAbility" (templates keep their arguments).
std::string ShortTypeName(const std::type_info& type);
// Full demangled name, for messages.
std::string FullTypeName(const std::type_info& type);

}  // namespace Vellumtide::UnitFramework
