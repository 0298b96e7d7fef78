#pragma once
// List helpers shared by the framework: random picks from the engine's generator, swap-back
// removal, and lookups by engine instance id (elements are pointers to engine objects).
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Random.h"

namespace Vellumtide::LifetimeManagement::InternalListExtensions {

// Default value (null) for an empty list; else a uniformly random element.
template <class T>
T RandomItem(const std::vector<T>& list) {
  if (list.empty()) return T{};
  return list[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(list.size())))];
}

// An index past the end (or any index of an empty list) is refused with a logged error; false then.
template <class T>
bool RemoveAtSwapBack(std::vector<T>& list, std::size_t index) {
  if (index >= list.size()) {
    Engine::Debug::LogError("RemoveAtSwapBack: index " + std::to_string(index) + " is outside a list of " +
                            std::to_string(list.size()));
    return false;
  }
  if (index + 1 < list.size()) list[index] = list.back();
  list.pop_back();
  return true;
}

// A new list in random order (the source is left as it is).
template <class T>
std::vector<T> GetShuffledList(const std::vector<T>& sourceList) {
  std::vector<T> work = sourceList;
  std::vector<T> out;
  out.reserve(work.size());
  while (!work.empty()) {
    const auto index = static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(work.size())));
    out.push_back(work[index]);
    RemoveAtSwapBack(work, index);
  }
  return out;
}

// The last element; an empty list throws std::out_of_range.
template <class T>
const T& LastItem(const std::vector<T>& list) {
  if (list.empty()) throw std::out_of_range("index");
  return list.back();
}

template <class Container>
void Swap(Container& array, std::size_t first, std::size_t second) {
  using std::swap;
  swap(array[first], array[second]);
}

template <class T>
bool RemoveAndSwapBack(std::vector<T>& list, const T& item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  RemoveAtSwapBack(list, static_cast<std::size_t>(it - list.begin()));
  return true;
}

template <class T>
bool ContainsAny(const std::vector<T>& list, const std::vector<T>& match) {
  for (const T& a : list) {
    if (std::find(match.begin(), match.end(), a) != match.end()) return true;
  }
  return false;
}

// --- by instance id (null elements never match) -----------------------------------------------

template <class T, class U>
int IndexOfByID(const std::vector<T*>& list, const U* obj) {
  if (obj == nullptr) return -1;
  const int id = obj->GetInstanceID();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] != nullptr && list[i]->GetInstanceID() == id) return static_cast<int>(i);
  }
  return -1;
}

template <class T, class U>
bool ContainsByID(const std::vector<T*>& list, const U* obj) {
  return IndexOfByID(list, obj) >= 0;
}

template <class T>
bool AddUniqueByID(std::vector<T*>& list, T* obj) {
  if (ContainsByID(list, obj)) return false;
  list.push_back(obj);
  return true;
}

template <class T, class U>
bool RemoveByID(std::vector<T*>& list, const U* obj) {
  const int index = IndexOfByID(list, obj);
  if (index < 0) return false;
  list.erase(list.begin() + index);
  return true;
}

template <class T, class U>
bool RemoveByIDSwapBack(std::vector<T*>& list, const U* obj) {
  const int index = IndexOfByID(list, obj);
  if (index < 0) return false;
  RemoveAtSwapBack(list, static_cast<std::size_t>(index));
  return true;
}

template <class T, class U>
int RemoveAllByID(std::vector<T*>& list, const U* obj) {
  if (obj == nullptr) return 0;
  const int id = obj->GetInstanceID();
  const auto before = list.size();
  list.erase(std::remove_if(list.begin(), list.end(), [id](T* x) { return x != nullptr && x->GetInstanceID() == id; }),
             list.end());
  return static_cast<int>(before - list.size());
}

// --- by equality ------------------------------------------------------------------------------

template <class T>
int RemoveAll(std::vector<T>& list, const T& item) {
  int removed = 0;
  for (std::size_t i = list.size(); i-- > 0;) {
    if (list[i] == item) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      ++removed;
    }
  }
  return removed;
}

template <class T>
int RemoveAll(std::vector<T>& list, const std::vector<T>& items) {
  int removed = 0;
  for (std::size_t i = list.size(); i-- > 0;) {
    if (std::find(items.begin(), items.end(), list[i]) != items.end()) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      ++removed;
    }
  }
  return removed;
}

// Removes every null element, keeping the order of the rest.
template <class T>
int CheckEmptyItems(std::vector<T*>& list) {
  const auto before = list.size();
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  return static_cast<int>(before - list.size());
}

template <class T>
bool Replace(std::vector<T>& list, const T& item, const T& replacement) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  *it = replacement;
  return true;
}

}  // namespace Vellumtide::LifetimeManagement::InternalListExtensions
