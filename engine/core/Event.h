#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

// Identifies a subscription so that the same handler can be removed again.
struct HandlerKey {
  const void* target = nullptr;
  unsigned char method[16] = {};
  std::uint64_t token = 0;

  bool operator==(const HandlerKey& o) const {
    return target == o.target && token == o.token && std::memcmp(method, o.method, sizeof(method)) == 0;
  }
};

std::uint64_t NextHandlerToken();

// Multicast event: handlers run in subscription order. A handler is identified by
// its object and member function (or by a token for a free callable); subscribing
// the same pair twice makes it run twice, and removing it removes the last one added.
// Raising runs on a snapshot: a handler removed during a raise still runs for that
// raise, one added does not. Raising does not allocate.
template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  template <class C>
  void Add(C* obj, void (C::*method)(Args...)) {
    Insert(KeyOf(obj, method), [obj, method](Args... a) { (obj->*method)(a...); });
  }
  template <class C>
  bool Remove(C* obj, void (C::*method)(Args...)) {
    return Erase(KeyOf(obj, method));
  }
  // A free callable; keep the token to remove it.
  std::uint64_t Add(Fn fn) {
    HandlerKey key;
    key.token = NextHandlerToken();
    Insert(key, std::move(fn));
    return key.token;
  }
  bool Remove(std::uint64_t token) {
    HandlerKey key;
    key.token = token;
    return Erase(key);
  }
  // Removes every handler bound to this object.
  void RemoveAll(const void* obj) {
    if (!list_) return;
    auto next = std::make_shared<List>();
    for (const auto& h : *list_)
      if (h.key.target != obj) next->push_back(h);
    list_ = std::move(next);
  }
  void Clear() { list_.reset(); }

  void Invoke(Args... args) const {
    std::shared_ptr<const List> snapshot = list_;
    if (!snapshot) return;
    for (const auto& h : *snapshot) h.fn(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  std::size_t count() const { return list_ ? list_->size() : 0; }
  bool empty() const { return count() == 0; }

 private:
  struct Handler {
    HandlerKey key;
    Fn fn;
  };
  using List = std::vector<Handler>;

  template <class C, class M>
  static HandlerKey KeyOf(C* obj, M method) {
    static_assert(sizeof(M) <= sizeof(HandlerKey::method), "member pointer too large");
    HandlerKey key;
    key.target = obj;
    std::memcpy(key.method, &method, sizeof(M));
    return key;
  }
  void Insert(const HandlerKey& key, Fn fn) {
    auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    next->push_back(Handler{key, std::move(fn)});
    list_ = std::move(next);
  }
  bool Erase(const HandlerKey& key) {
    if (!list_) return false;
    for (std::size_t i = list_->size(); i-- > 0;) {
      if ((*list_)[i].key == key) {
        auto next = std::make_shared<List>(*list_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        list_ = next->empty() ? nullptr : std::move(next);
        return true;
      }
    }
    return false;
  }

  std::shared_ptr<const List> list_;
};

}  // namespace Engine
