#pragma once
// Multicast callbacks for the registry (type-wide and per instance). A callback is identified by
// its object and member function, or by its free function, so that it can be removed again.
// Removing drops the last matching entry; raising runs on a snapshot, like the engine's events.
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"

namespace Vellumtide::LifetimeManagement {

template <class T>
struct LifetimeCallback {
  Engine::HandlerKey key;
  std::function<void(T*)> fn;

  LifetimeCallback() = default;
  LifetimeCallback(std::nullptr_t) {}
  // A free function.
  LifetimeCallback(void (*function)(T*)) {
    if (function == nullptr) return;
    std::memcpy(key.method, &function, sizeof(function));
    fn = function;
  }
  // A member function of an object.
  template <class C>
  LifetimeCallback(C* obj, void (C::*method)(T*)) {
    static_assert(sizeof(method) <= sizeof(key.method), "member pointer too large");
    key.target = obj;
    std::memcpy(key.method, &method, sizeof(method));
    fn = [obj, method](T* item) { (obj->*method)(item); };
  }
  // Any callable; `token` identifies it (keep it to remove the callback).
  LifetimeCallback(std::function<void(T*)> callable, std::uint64_t token) : fn(std::move(callable)) {
    key.token = token;
  }

  explicit operator bool() const { return static_cast<bool>(fn); }
};

template <class T>
class LifetimeDelegate {
 public:
  bool empty() const { return !list_ || list_->empty(); }
  std::size_t count() const { return list_ ? list_->size() : 0; }

  void Combine(const LifetimeCallback<T>& cb) {
    if (!cb) return;
    auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    next->push_back(cb);
    list_ = std::move(next);
  }
  bool Remove(const LifetimeCallback<T>& cb) {
    if (!list_) return false;
    for (std::size_t i = list_->size(); i-- > 0;) {
      if ((*list_)[i].key == cb.key) {
        auto next = std::make_shared<List>(*list_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        list_ = next->empty() ? nullptr : std::move(next);
        return true;
      }
    }
    return false;
  }
  void Invoke(T* item) const {
    std::shared_ptr<const List> snapshot = list_;
    if (!snapshot) return;
    for (const auto& cb : *snapshot) cb.fn(item);
  }

 private:
  using List = std::vector<LifetimeCallback<T>>;
  std::shared_ptr<const List> list_;
};

}  // namespace Vellumtide::LifetimeManagement
