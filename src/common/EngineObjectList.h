#pragma once
// Engine objects kept with their instance ids; membership by id.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace Vellumtide::LifetimeManagement {

template <class T>
class EngineObjectList {
 public:
  int Count() const { return count; }
  T* operator[](int index) const { return instances[static_cast<std::size_t>(index)]; }

  void Add(T* instance) {
    instances.push_back(instance);
    ids.push_back(instance->GetInstanceID());
    ++count;
  }
  bool AddUnique(T* instance) {
    if (Contains(instance)) return false;
    Add(instance);
    return true;
  }
  int IndexOf(const T* instance) const {
    const int id = instance->GetInstanceID();
    for (int i = 0; i < count; ++i) {
      if (ids[static_cast<std::size_t>(i)] == id) return i;
    }
    return -1;
  }
  bool Contains(const T* item) const { return IndexOf(item) >= 0; }
  // Ordered removal; the index it had, or -1.
  int Remove(const T* instance) {
    const int index = IndexOf(instance);
    if (index >= 0) RemoveAt(index);
    return index;
  }
  bool RemoveSwapBack(const T* instance) {
    const int index = IndexOf(instance);
    if (index < 0) return false;
    RemoveAtSwapBack(index);
    return true;
  }
  // Removals by index refuse an index outside the list with a logged error (false), so a bad
  // index can neither remove another element nor take the count below zero.
  bool RemoveAt(int index) {
    if (!InRange(index, "RemoveAt")) return false;
    instances.erase(instances.begin() + index);
    ids.erase(ids.begin() + index);
    --count;
    return true;
  }
  bool RemoveAtSwapBack(int index) {
    if (!InRange(index, "RemoveAtSwapBack")) return false;
    const auto i = static_cast<std::size_t>(index);
    if (i + 1 < instances.size()) {
      instances[i] = instances.back();
      ids[i] = ids.back();
    }
    instances.pop_back();
    ids.pop_back();
    --count;
    return true;
  }
  void Clear() {
    instances.clear();
    ids.clear();
    count = 0;
  }

  const std::vector<int>& Ids() const { return ids; }

 private:
  bool InRange(int index, const char* operation) const {
    if (index >= 0 && index < count) return true;
    Engine::Debug::LogError(std::string(operation) + ": index " + std::to_string(index) + " is outside a list of " +
                            std::to_string(count));
    return false;
  }

  std::vector<T*> instances;
  std::vector<int> ids;
  int count = 0;
};

}  // namespace Vellumtide::LifetimeManagement
