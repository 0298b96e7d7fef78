#pragma once
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace Engine {

// A reference to an engine object that reads as null once the object is destroyed,
// like the engine's own object references. Resolving is one table lookup.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* obj) { reset(obj); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    reset(other.get());
  }

  void reset(T* obj = nullptr) {
    if (obj == nullptr) {
      ptr_ = nullptr;
      slot_ = 0;
      generation_ = 0;
      return;
    }
    const Object* base = obj;
    ptr_ = obj;
    slot_ = base->handleSlot();
    generation_ = base->handleGeneration();
  }

  T* get() const {
    if (ptr_ == nullptr) return nullptr;
    return Object::Resolve(slot_, generation_) != nullptr ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Identity of what was referenced, even after destruction.
  bool SameTarget(const Ref& other) const { return ptr_ == other.ptr_ && generation_ == other.generation_; }

 private:
  T* ptr_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

template <class T>
bool operator==(const Ref<T>& a, const Ref<T>& b) {
  return a.get() == b.get();
}
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) {
  return a.get() == nullptr;
}

}  // namespace Engine
