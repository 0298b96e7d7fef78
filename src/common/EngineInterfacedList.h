/*
 * Keeps two parallel vectors, the instances and their ids, plus a map from id to slot that the
 * mutating methods update together. Removal moves the last element into the gap, so order is not
 * kept and a stored index may go stale. The list holds plain pointers and never deletes an
 * instance. Id 0 marks an emptied slot, so stored instances need a non-zero id.
 */
#pragma once
// Objects identified by instance id with a constant-time index by id. Slots can be emptied in
// place (null instance, id 0) without moving the others.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"

namespace Vellumtide::LifetimeManagement {

template <class T>
class EngineInterfacedList {
 public:
  int Count() const { return count; }
  T* operator[](int index) const { return instances[static_cast<std::size_t>(index)]; }

  // The id must not be present already.
  void Add(T* instance) {
    const int id = instance->GetInstanceID();
    // Entered in the map before the vectors grow, so a duplicate throws with the list unchanged.
    if (!hashIndexSet.emplace(id, count).second) throw std::invalid_argument("An item with the same key was added");
    instances.push_back(instance);
    ids.push_back(id);
    ++count;
  }
  bool AddUnique(T* instance) {
    const int id = instance->GetInstanceID();
    for (int i = 0; i < count; ++i) {
      if (ids[static_cast<std::size_t>(i)] == id) return false;
    }
    Add(instance);
    return true;
  }
  // Count stays the same, so loops over the list must expect null entries. The index is not
  // range-checked.
  void SetNull(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (ids[i] != 0) hashIndexSet.erase(ids[i]);
    instances[i] = nullptr;
    ids[i] = 0;
  }
  // The instance must not sit in another slot already, because the map holds one index per id.
  void SetInstance(int index, T* instance) {
    const auto i = static_cast<std::size_t>(index);
    if (ids[i] != 0) hashIndexSet.erase(ids[i]);
    instances[i] = instance;
    ids[i] = instance->GetInstanceID();
    hashIndexSet[ids[i]] = index;
  }
  int IndexOf(const T* instance) const {
    auto found = hashIndexSet.find(instance->GetInstanceID());
    return found == hashIndexSet.end() ? -1 : found->second;
  }
  int RemoveSwapBack(const T* instance) { return RemoveWithIDSwapBack(instance->GetInstanceID()); }
  // Returns the freed index, which now holds the former last element unless that was the one
  // removed, or -1 for an unknown id.
  int RemoveWithIDSwapBack(int id) {
    auto found = hashIndexSet.find(id);
    if (found == hashIndexSet.end()) return -1;
    const int index = found->second;
    RemoveAtSwapBack(index);
    return index;
  }
  // An index outside the list is refused with a logged error (false).
  bool RemoveAtSwapBack(int index) {
    if (index < 0 || index >= count) {
      Engine::Debug::LogError("RemoveAtSwapBack: index " + std::to_string(index) + " is outside a list of " +
                              std::to_string(count));
      return false;
    }
    const auto i = static_cast<std::size_t>(index);
    const std::size_t last = instances.size() - 1;
    if (ids[i] != 0) hashIndexSet.erase(ids[i]);
    // Removing slot 1 of A, B, C, D gives A, D, C, and D's map entry changes from 3 to 1. For the
    // last slot this is skipped, as it would enter the removed id again.
    if (i != last) {
      instances[i] = instances[last];
      ids[i] = ids[last];
      // The moved slot may be an emptied one, which has no map entry.
      if (ids[i] != 0) hashIndexSet[ids[i]] = index;
    }
    instances.pop_back();
    ids.pop_back();
    --count;
    return true;
  }
  void Clear() {
    instances.clear();
    ids.clear();
    hashIndexSet.clear();
    count = 0;
  }

  // Parallel to the slots, with 0 where one was emptied.
  const std::vector<int>& Ids() const { return ids; }

 private:
  std::vector<T*> instances;
  std::vector<int> ids;
  int count = 0;
  std::unordered_map<int, int> hashIndexSet;
};

}  // namespace Vellumtide::LifetimeManagement
