#pragma once
// General list helpers (global): uniqueness, swap-back removal, sameness and a quick random pick
// that does not touch the engine's seeded generator.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"

namespace ListExtensions {

template <class T>
bool AddUnique(std::vector<T>& list, const T& item) {
  if (std::find(list.begin(), list.end(), item) != list.end()) return false;
  list.push_back(item);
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
bool RemoveSwapBack(std::vector<T>& list, const T& item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  RemoveAtSwapBack(list, static_cast<std::size_t>(it - list.begin()));
  return true;
}

}  // namespace ListExtensions

namespace IEnumerableExtensions {

namespace detail {
template <class T>
bool IsNull(const T& value) {
  if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
    return value == nullptr;
  } else {
    return false;
  }
}
}  // namespace detail

// True for zero or one element, else whether every element equals the first. A null first
// element counts as equal to anything.
template <class Range>
bool AreAllSame(const Range& enumerable) {
  auto it = std::begin(enumerable);
  const auto end = std::end(enumerable);
  if (it == end) return true;
  const auto& first = *it;
  if (detail::IsNull(first)) return true;
  for (++it; it != end; ++it) {
    if (!(*it == first)) return false;
  }
  return true;
}

// A missing sequence is an argument error.
template <class Range>
bool AreAllSame(const Range* enumerable) {
  if (enumerable == nullptr) throw std::invalid_argument("enumerable");
  return AreAllSame(*enumerable);
}

// A random element from a fresh clock-seeded generator; an empty source throws std::out_of_range.
template <class T>
const T& GetRandom(const std::vector<T>& source) {
  if (source.empty()) throw std::out_of_range("index");
  std::mt19937 generator(
      static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  std::uniform_int_distribution<std::size_t> pick(0, source.size() - 1);
  return source[pick(generator)];
}

}  // namespace IEnumerableExtensions
