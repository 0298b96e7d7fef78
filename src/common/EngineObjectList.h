#pragma once
// Engine objects kept with their instance ids; membership by id.
#include <cstddef>
#include <vector>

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
  void RemoveAt(int index) {
    instances.erase(instances.begin() + index);
    ids.erase(ids.begin() + index);
    --count;
  }
  void RemoveAtSwapBack(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (i + 1 < instances.size()) {
      instances[i] = instances.back();
      ids[i] = ids.back();
    }
    instances.pop_back();
    ids.pop_back();
    --count;
  }
  void Clear() {
    instances.clear();
    ids.clear();
    count = 0;
  }

  const std::vector<int>& Ids() const { return ids; }

 private:
  std::vector<T*> instances;
  std::vector<int> ids;
  int count = 0;
};

}  // namespace Vellumtide::LifetimeManagement
