#pragma once
// Live lists of initialized objects by type. A list shows its own objects (exact type) first,
// then those of every subtype and implementor, one flattened sublist after another.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Event.h"
#include "src/framework/lifetime/ILifetime.h"

namespace Vellumtide::LifetimeManagement {

// Full names for messages ("Gameplay::Character").
std::string TypeName(const std::type_info& type);
std::string DemangledName(const char* mangled);

// Stamps of a process-wide counter that orders reports and perceiver registrations: a perceiver
// hears a report only when it was registered before the report began, and a newly registered
// perceiver is replayed only the objects initialized before it registered. So no perceiver is
// told of one object twice, however handlers nest.
std::uint64_t NextLifetimeStamp();

class LifetimeListBase;

// Cursor state of one walk over a list; pooled by the list so walking does not allocate.
class LifetimeListEnumeratorState {
 public:
  struct Pending {
    const void* identity;  // the object's most-derived address
    void* item;            // the item as the list's element type
    std::uint64_t stamp;   // when it was initialized
  };

  LifetimeListBase* list = nullptr;
  int currentIndex = -1;
  void* current = nullptr;
  std::uint64_t currentStamp = 0;
  std::vector<Pending> additiveItems;
  // Where the last read item sits, valid while the list's version is unchanged: stepping to
  // the next item then costs no search over the sublists.
  std::uint64_t hintVersion = 0;
  int hintIndex = -1;
  int hintSource = -1;
  std::size_t hintLocal = 0;

  bool MoveNext();
  void Reset();
  // The item landed at `index` of the list's sequence.
  void ItemAdded(const Pending& item, int index);
  // The item at `index` went; the item at `movedFrom` (same cache) was moved into its slot.
  void ItemRemoved(const void* identity, int index, int movedFrom, const Pending* moved);
};

class LifetimeListBase {
 public:
  // One object in a cache: the interface the registry handles and the most-derived address.
  struct Entry {
    ILifetime* lifetime;
    void* object;
    std::uint64_t stamp;  // of the report that listed it
  };

  explicit LifetimeListBase(const std::type_info& type) : type_(&type) {}
  virtual ~LifetimeListBase();
  LifetimeListBase(const LifetimeListBase&) = delete;
  LifetimeListBase& operator=(const LifetimeListBase&) = delete;

  // Raised when this list's own cache changes: (list, item, index in that cache).
  Engine::Event<LifetimeListBase*, ILifetime*, int> ItemAdded;
  Engine::Event<LifetimeListBase*, ILifetime*, int> ItemRemoved;

  int Count() const;
  [[nodiscard]] bool TryGetAtIndex(int index, ILifetime*& cached) const;
  // Subscribes to every sublist (once, after the catalogue linked the lists).
  void Initialize();

  const std::type_info& type() const { return *type_; }
  const std::vector<Entry>& cache() const { return cache_; }
  const std::vector<LifetimeListBase*>& sublists() const { return sublists_; }
  // Used by the catalogue: adds once, returns whether it added.
  bool AddSublist(LifetimeListBase* list);

  // Called only by the registry.
  void AddEntry(const Entry& entry);
  bool RemoveEntry(const void* object);

  LifetimeListEnumeratorState* AcquireEnumerator();
  void ReleaseEnumerator(LifetimeListEnumeratorState* state);
  std::size_t liveEnumerators() const { return enumerators_.size(); }

  // The element at `index` of the sequence, as this list's element type (null when out of range).
  void* ItemAt(int index, std::uint64_t* stamp = nullptr);
  // The element under an enumerator's cursor (null past the end), using and updating its hint.
  void* ItemUnderCursor(LifetimeListEnumeratorState& state);

 protected:
  // Converts an entry of cache `source` (-1: own, else sublist index) to the element type.
  virtual void* Convert(const Entry& entry, int source) = 0;

 private:
  void OnSublistAdded(LifetimeListBase* list, ILifetime* item, int index);
  void OnSublistRemoved(LifetimeListBase* list, ILifetime* item, int index);
  int SublistStart(const LifetimeListBase* list, int* source) const;

  const std::type_info* type_;
  std::vector<Entry> cache_;
  std::vector<LifetimeListBase*> sublists_;
  std::vector<LifetimeListEnumeratorState*> enumerators_;
  std::vector<std::unique_ptr<LifetimeListEnumeratorState>> pool_;
  std::vector<LifetimeListEnumeratorState*> free_;
  bool initialized_ = false;
  std::uint64_t version_ = 1;          // bumped whenever this list's sequence changes
  const void* lastRemoved_ = nullptr;  // identity of the entry ItemRemoved is being raised for
};

template <class T>
class LifetimeList final : public LifetimeListBase {
 public:
  LifetimeList() : LifetimeListBase(typeid(T)) {}

  // Walks the list while it changes: items added behind the cursor are still yielded once, no
  // item is yielded twice, and nothing beyond the current count is read. Dispose (or destruction)
  // unregisters it; a range-for does that itself.
  class LifetimeListEnumerator {
   public:
    struct End {};
    LifetimeListEnumerator() = default;
    explicit LifetimeListEnumerator(LifetimeList* list) : state_(list->AcquireEnumerator()) {}
    LifetimeListEnumerator(LifetimeListEnumerator&& o) noexcept : state_(o.state_), valid_(o.valid_) {
      o.state_ = nullptr;
    }
    LifetimeListEnumerator& operator=(LifetimeListEnumerator&& o) noexcept {
      if (this != &o) {
        Dispose();
        state_ = o.state_;
        valid_ = o.valid_;
        o.state_ = nullptr;
      }
      return *this;
    }
    ~LifetimeListEnumerator() { Dispose(); }

    bool MoveNext() { return valid_ = state_ != nullptr && state_->MoveNext(); }
    T* Current() const { return state_ ? static_cast<T*>(state_->current) : nullptr; }
    // When the current item was initialized (see NextLifetimeStamp).
    std::uint64_t CurrentStamp() const { return state_ ? state_->currentStamp : 0; }
    void Reset() {
      if (state_) state_->Reset();
      valid_ = false;
    }
    void Dispose() {
      if (state_) state_->list->ReleaseEnumerator(state_);
      state_ = nullptr;
      valid_ = false;
    }

    T* operator*() const { return Current(); }
    LifetimeListEnumerator& operator++() {
      MoveNext();
      return *this;
    }
    bool operator!=(End) const { return valid_; }

   private:
    LifetimeListEnumeratorState* state_ = nullptr;
    bool valid_ = false;
  };

  // Throws std::out_of_range naming T when the index is outside 0..Count-1.
  T* operator[](int index) {
    void* item = ItemAt(index);
    if (item == nullptr) throw std::out_of_range(TypeName(typeid(T)));
    return static_cast<T*>(item);
  }
  T* First() { return static_cast<T*>(ItemAt(0)); }

  // A new ordinary list: own cache first, then each sublist's cache in order.
  std::vector<T*> ToList() {
    std::vector<T*> out;
    const int n = Count();
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(static_cast<T*>(ItemAt(i)));
    return out;
  }

  LifetimeListEnumerator GetEnumerator() { return LifetimeListEnumerator(this); }
  LifetimeListEnumerator begin() {
    LifetimeListEnumerator e(this);
    e.MoveNext();
    return e;
  }
  typename LifetimeListEnumerator::End end() { return {}; }

 protected:
  void* Convert(const Entry& entry, int source) override {
    if (source < 0) return static_cast<T*>(static_cast<void*>(entry.object));
    // Objects of one cache share their exact type, so the offset of T inside them is fixed.
    const auto index = static_cast<std::size_t>(source);
    if (offsets_.size() <= index) offsets_.resize(sublists().size(), kUnknownOffset);
    if (offsets_[index] == kUnknownOffset) {
      T* typed = dynamic_cast<T*>(entry.lifetime);
      offsets_[index] = reinterpret_cast<char*>(typed) - static_cast<char*>(entry.object);
    }
    return static_cast<char*>(entry.object) + offsets_[index];
  }

 private:
  static constexpr std::ptrdiff_t kUnknownOffset = static_cast<std::ptrdiff_t>(-0x7fffffff);
  std::vector<std::ptrdiff_t> offsets_;
};

}  // namespace Vellumtide::LifetimeManagement
