#pragma once
// A map from pointers to values with dense storage in insertion order (swap-back removal) and an
// open-addressing index: membership, insertion and removal in constant time, and no allocation
// once it has grown to its working size. The passive system's sets toggle on every activation.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vellumtide::UnitFramework {

template <class K, class V>
class PointerMap {
 public:
  std::size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  K* KeyAt(std::size_t index) const { return keys_[index]; }
  V& ValueAt(std::size_t index) { return values_[index]; }
  const std::vector<K*>& keys() const { return keys_; }

  bool Contains(const K* key) const { return FindSlot(key) != kNone; }

  // False (and nothing changes) when the key is present.
  bool Add(K* key, V value = V{}) {
    if (key == nullptr || Contains(key)) return false;
    if ((keys_.size() + 1) * 2 > table_.size()) Grow();
    keys_.push_back(key);
    values_.push_back(std::move(value));
    Place(key, static_cast<std::uint32_t>(keys_.size() - 1));
    return true;
  }

  // Swap-back: the last entry takes the removed one's place. False when absent.
  bool Remove(const K* key) {
    const std::size_t slot = FindSlot(key);
    if (slot == kNone) return false;
    const std::uint32_t index = table_[slot].index;
    EraseSlot(slot);
    const std::size_t last = keys_.size() - 1;
    if (index != last) {
      keys_[index] = keys_[last];
      values_[index] = std::move(values_[last]);
      table_[FindSlot(keys_[index])].index = index;
    }
    keys_.pop_back();
    values_.pop_back();
    return true;
  }

  void Clear() {
    keys_.clear();
    values_.clear();
    for (Slot& s : table_) s = Slot{};
  }

 private:
  struct Slot {
    const K* key = nullptr;
    std::uint32_t index = 0;
  };
  static constexpr std::size_t kNone = ~std::size_t{0};

  std::size_t Home(const K* key) const {
    auto bits = reinterpret_cast<std::uintptr_t>(key);
    bits ^= bits >> 17;
    bits *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(bits >> 20) & (table_.size() - 1);
  }

  std::size_t FindSlot(const K* key) const {
    if (table_.empty() || key == nullptr) return kNone;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
      if (table_[i].key == key) return i;
      if (table_[i].key == nullptr) return kNone;
    }
  }

  void Place(const K* key, std::uint32_t index) {
    const std::size_t mask = table_.size() - 1;
    std::size_t i = Home(key);
    while (table_[i].key != nullptr) i = (i + 1) & mask;
    table_[i] = Slot{key, index};
  }

  // Backward-shift deletion keeps every probe chain unbroken without tombstones.
  void EraseSlot(std::size_t hole) {
    const std::size_t mask = table_.size() - 1;
    table_[hole] = Slot{};
    for (std::size_t j = (hole + 1) & mask; table_[j].key != nullptr; j = (j + 1) & mask) {
      const std::size_t home = Home(table_[j].key);
      const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
      if (stays) continue;
      table_[hole] = table_[j];
      table_[j] = Slot{};
      hole = j;
    }
  }

  void Grow() {
    const std::size_t capacity = table_.empty() ? 16 : table_.size() * 2;
    table_.assign(capacity, Slot{});
    for (std::size_t i = 0; i < keys_.size(); ++i) Place(keys_[i], static_cast<std::uint32_t>(i));
  }

  std::vector<K*> keys_;
  std::vector<V> values_;
  std::vector<Slot> table_;
};

}  // namespace Vellumtide::UnitFramework
