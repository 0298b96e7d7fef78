/*
 * Stores component pointers and their instance ids in two parallel vectors, with a count that must
 * stay equal to both sizes. An id is read once, when its component is stored, and lookups scan the
 * stored ids without touching the stored components. A search by pointer still calls GetInstanceID
 * on its argument, which must therefore be non-null and alive.
 */
#pragma once
// A list of engine components whose membership is decided by instance id, never by reference.
#include <stdexcept>
#include <vector>

namespace Vellumtide::TimeManagement {

template <class T>
class EngineComponentsList {
 public:
  EngineComponentsList() = default;
  explicit EngineComponentsList(const std::vector<T*>& list) { AddRange(list); }

  int Count() const { return count; }
  T* operator[](int index) const { return instances[static_cast<std::size_t>(index)]; }
  // Pointer and id are replaced together, or lookups would answer for the old component. The index
  // must be below Count(), as it is not checked here.
  void Set(int index, T* value) {
    instances[static_cast<std::size_t>(index)] = value;
    ids[static_cast<std::size_t>(index)] = value->GetInstanceID();
  }

  T* GetByID(int instanceID) const {
    for (int i = 0; i < count; ++i) {
      if (ids[static_cast<std::size_t>(i)] == instanceID) return instances[static_cast<std::size_t>(i)];
    }
    return nullptr;
  }

  void Clear() {
    instances.clear();
    ids.clear();
    count = 0;
  }
  void Reserve(std::size_t capacity) {
    instances.reserve(capacity);
    ids.reserve(capacity);
  }

  // Accepts duplicates; AddUnique is the variant that refuses an id already listed.
  void Add(T* value) {
    instances.push_back(value);
    ids.push_back(value->GetInstanceID());
    ++count;
  }
  void AddRange(const std::vector<T*>& list) {
    for (T* v : list) Add(v);
  }
  bool AddUnique(T* value) {
    if (Contains(value)) return false;
    Add(value);
    return true;
  }
  void AddUniqueRange(const std::vector<T*>& list) {
    for (T* v : list) AddUnique(v);
  }

  bool Contains(const T* value) const { return IndexOf(value) >= 0; }
  int IndexOf(const T* value) const { return IndexOfID(value->GetInstanceID()); }
  int IndexOfID(int id) const {
    for (int i = 0; i < count; ++i) {
      if (ids[static_cast<std::size_t>(i)] == id) return i;
    }
    return -1;
  }

  // Constant time at the price of order: removing index 1 from A, B, C, D leaves A, D, C. For the
  // last index the copy is onto itself and only the pop matters.
  void RemoveAtWithReorder(int index) {
    if (index < 0 || index >= count) throw std::out_of_range("index");
    const auto i = static_cast<std::size_t>(index);
    const auto last = static_cast<std::size_t>(count - 1);
    instances[i] = instances[last];
    ids[i] = ids[last];
    instances.pop_back();
    ids.pop_back();
    --count;
  }
  bool RemoveSwapBack(const T* value) {
    const int index = IndexOf(value);
    if (index < 0) return false;
    RemoveAtWithReorder(index);
    return true;
  }
  // Keeps the order of the remaining items by shifting them down, so it costs more than
  // RemoveSwapBack on long lists.
  bool Remove(const T* value) {
    const int index = IndexOf(value);
    if (index < 0) return false;
    instances.erase(instances.begin() + index);
    ids.erase(ids.begin() + index);
    --count;
    return true;
  }

  const std::vector<T*>& Instances() const { return instances; }
  const std::vector<int>& Ids() const { return ids; }

 private:
  std::vector<T*> instances;
  std::vector<int> ids;
  int count = 0;
};

}  // namespace Vellumtide::TimeManagement
