#pragma once
// List utilities of the registry and the pool (reference identity, swap-back removal).
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace Vellumtide::LifetimeManagement::Helper {

// True when any non-null element of `first` equals any element of `second`.
template <class T>
bool Contains(const std::vector<T*>& first, const std::vector<T*>& second) {
  for (T* a : first) {
    if (a != nullptr && std::find(second.begin(), second.end(), a) != second.end()) return true;
  }
  return false;
}

// Appends unless the same reference is present.
template <class T>
bool AddUnique(std::vector<T*>& list, T* obj) {
  if (std::find(list.begin(), list.end(), obj) != list.end()) return false;
  list.push_back(obj);
  return true;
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

template <class T>
bool RemoveSwapBack(std::vector<T*>& list, T* obj) {
  auto it = std::find(list.begin(), list.end(), obj);
  if (it == list.end()) return false;
  RemoveAtSwapBack(list, static_cast<std::size_t>(it - list.begin()));
  return true;
}

}  // namespace Vellumtide::LifetimeManagement::Helper
