/*
 * Keeps live lists of objects by type and lets them be walked while they change. AddEntry and
 * RemoveEntry edit the list's own cache, correct that list's walkers, then raise an event through
 * which subscribed lists correct theirs. A position counts through the own cache first and then
 * through each sublist's cache, one level deep. A walker holds an index, a queue of items that
 * landed behind it and a hint checked against the list's version. Sublists must be linked before
 * Initialize, which subscribes to them once.
 */
#include "src/framework/lifetime/LifetimeList.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace Vellumtide::LifetimeManagement {

std::string DemangledName(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  return name;
}

std::string TypeName(const std::type_info& type) {
  return DemangledName(type.name());
}

// The first stamp is 1, so 0 stays free to mean no item, as in a reset or finished walker.
std::uint64_t NextLifetimeStamp() {
  static std::uint64_t stamp = 0;
  return ++stamp;
}

// --- enumerator -------------------------------------------------------------------------------

bool LifetimeListEnumeratorState::MoveNext() {
  // Queued items come first and leave currentIndex where it is, so the walk resumes from the same
  // slot once the queue is empty.
  if (!additiveItems.empty()) {
    current = additiveItems.front().item;
    currentStamp = additiveItems.front().stamp;
    additiveItems.erase(additiveItems.begin());
    return true;
  }
  ++currentIndex;
  current = list->ItemUnderCursor(*this);
  if (current == nullptr) {
    // Clamped so that repeated calls at the end cannot run the cursor away. With three items it
    // rests at 3; an item then appended at index 3 counts as behind the cursor, is queued, and the
    // next call yields it.
    currentIndex = std::min(currentIndex, list->Count());
    currentStamp = 0;
    return false;
  }
  return true;
}

void LifetimeListEnumeratorState::Reset() {
  currentIndex = -1;
  current = nullptr;
  currentStamp = 0;
  additiveItems.clear();
  hintVersion = 0;
  hintIndex = -1;
}

void LifetimeListEnumeratorState::ItemAdded(const Pending& item, int index) {
  // Landing at or behind the cursor shifts the walked part up by one: keep the cursor on the
  // item it was on and yield the newcomer from the queue.
  if (index <= currentIndex) {
    additiveItems.push_back(item);
    ++currentIndex;
  }
}

// A removal fills the gap with the last item of the same cache. For a b c d e with the cursor on c
// at 2, removing b gives a e c d: e went from 4 to 1, behind the cursor, so it is queued, and
// after it the walk goes on to d at 3.
void LifetimeListEnumeratorState::ItemRemoved(const void* identity, int index, int movedFrom, const Pending* moved) {
  for (auto it = additiveItems.begin(); it != additiveItems.end(); ++it) {
    // A queued newcomer that is removed before its turn must leave the queue, or the walk would
    // yield an object that is no longer listed.
    if (it->identity == identity) {
      additiveItems.erase(it);
      break;
    }
  }
  // With the cursor at 5 and a cache whose last slot was 3, the walked part shrinks by one, so the
  // cursor goes to 4 and the next item stays the same.
  if (movedFrom <= currentIndex) {
    // Everything after the moved-from slot slid down by one, all of it behind or at the cursor.
    --currentIndex;
  } else if (index <= currentIndex && moved != nullptr) {
    // A not yet visited item jumped into the walked part: yield it from the queue.
    additiveItems.push_back(*moved);
  }
}

// --- list -------------------------------------------------------------------------------------

// Lists are created and freed together with their registry, so subscriptions between them are
// never left pointing at a freed list; nothing to undo here (the sublists may be gone already).
LifetimeListBase::~LifetimeListBase() = default;

int LifetimeListBase::Count() const {
  std::size_t count = cache_.size();
  for (const LifetimeListBase* sub : sublists_) count += sub->cache_.size();
  return static_cast<int>(count);
}

void* LifetimeListBase::ItemAt(int index, std::uint64_t* stamp) {
  if (index < 0) return nullptr;
  auto i = static_cast<std::size_t>(index);
  if (i < cache_.size()) {
    if (stamp) *stamp = cache_[i].stamp;
    return Convert(cache_[i], -1);
  }
  // With two own entries and sublists of three and four, index 6 becomes 4, then 1: the second
  // slot of the second sublist.
  i -= cache_.size();
  for (std::size_t s = 0; s < sublists_.size(); ++s) {
    const auto& sub = sublists_[s]->cache_;
    if (i < sub.size()) {
      if (stamp) *stamp = sub[i].stamp;
      return Convert(sub[i], static_cast<int>(s));
    }
    i -= sub.size();
  }
  return nullptr;
}

void* LifetimeListBase::ItemUnderCursor(LifetimeListEnumeratorState& state) {
  const int index = state.currentIndex;
  if (index < 0) return nullptr;
  int source = -1;
  std::size_t local = static_cast<std::size_t>(index);
  // The hint serves only the very next index under an unchanged version. hintLocal + 1 may lie
  // past the end of its cache, which the loop below handles by going on to the next one.
  if (state.hintVersion == version_ && state.hintIndex >= 0 && state.hintIndex + 1 == index) {
    source = state.hintSource;
    local = state.hintLocal + 1;
  } else if (local >= cache_.size()) {
    // Search from the start: find the cache that holds `index`.
    local -= cache_.size();
    source = 0;
    while (static_cast<std::size_t>(source) < sublists_.size() &&
           local >= sublists_[static_cast<std::size_t>(source)]->cache_.size()) {
      local -= sublists_[static_cast<std::size_t>(source)]->cache_.size();
      ++source;
    }
  }
  // Step over exhausted and empty caches.
  while (true) {
    if (source >= 0 && static_cast<std::size_t>(source) >= sublists_.size()) return nullptr;
    const std::vector<Entry>& cache = source < 0 ? cache_ : sublists_[static_cast<std::size_t>(source)]->cache_;
    if (local < cache.size()) {
      state.hintVersion = version_;
      state.hintIndex = index;
      state.hintSource = source;
      state.hintLocal = local;
      state.currentStamp = cache[local].stamp;
      return Convert(cache[local], source);
    }
    ++source;
    local = 0;
  }
}

bool LifetimeListBase::TryGetAtIndex(int index, ILifetime*& cached) const {
  cached = nullptr;
  if (index < 0) return false;
  auto i = static_cast<std::size_t>(index);
  if (i < cache_.size()) {
    cached = cache_[i].lifetime;
    return true;
  }
  i -= cache_.size();
  for (const LifetimeListBase* sub : sublists_) {
    if (i < sub->cache_.size()) {
      cached = sub->cache_[i].lifetime;
      return true;
    }
    i -= sub->cache_.size();
  }
  return false;
}

bool LifetimeListBase::AddSublist(LifetimeListBase* list) {
  // A type reachable by two paths would otherwise have its objects counted and yielded twice.
  if (list == this || std::find(sublists_.begin(), sublists_.end(), list) != sublists_.end()) return false;
  sublists_.push_back(list);
  return true;
}

void LifetimeListBase::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  for (LifetimeListBase* sub : sublists_) {
    sub->ItemAdded.Add(this, &LifetimeListBase::OnSublistAdded);
    sub->ItemRemoved.Add(this, &LifetimeListBase::OnSublistRemoved);
  }
}

void LifetimeListBase::AddEntry(const Entry& entry) {
  ++version_;
  const int index = static_cast<int>(cache_.size());
  cache_.push_back(entry);
  if (!enumerators_.empty()) {
    const LifetimeListEnumeratorState::Pending item{entry.object, Convert(entry, -1), entry.stamp};
    for (std::size_t i = 0; i < enumerators_.size(); ++i) enumerators_[i]->ItemAdded(item, index);
  }
  // Raised last, when the cache and the own walkers already agree, since OnSublistAdded in a
  // subscribed list reads the entry back from this cache by index.
  ItemAdded.Invoke(this, entry.lifetime, index);
}

bool LifetimeListBase::RemoveEntry(const void* object) {
  std::size_t index = 0;
  while (index < cache_.size() && cache_[index].object != object) ++index;
  if (index == cache_.size()) return false;
  ++version_;
  const Entry removed = cache_[index];
  const std::size_t last = cache_.size() - 1;
  if (index != last) cache_[index] = cache_[last];
  cache_.pop_back();
  if (!enumerators_.empty()) {
    // Unlike the design's lists, a list's own walkers hear of its own removals too, so that the
    // item swapped into a walked slot is not skipped.
    LifetimeListEnumeratorState::Pending moved{};
    const bool hasMoved = index != last;
    if (hasMoved) moved = {cache_[index].object, Convert(cache_[index], -1), cache_[index].stamp};
    for (std::size_t i = 0; i < enumerators_.size(); ++i) {
      enumerators_[i]->ItemRemoved(object, static_cast<int>(index), static_cast<int>(last),
                                   hasMoved ? &moved : nullptr);
    }
  }
  // Saved and put back because a handler may remove another entry from this list, while later
  // subscribers of the outer removal still need the outer identity.
  const void* outer = lastRemoved_;
  lastRemoved_ = removed.object;
  ItemRemoved.Invoke(this, removed.lifetime, static_cast<int>(index));
  lastRemoved_ = outer;
  return true;
}

int LifetimeListBase::SublistStart(const LifetimeListBase* list, int* source) const {
  std::size_t start = cache_.size();
  for (std::size_t s = 0; s < sublists_.size(); ++s) {
    if (sublists_[s] == list) {
      *source = static_cast<int>(s);
      return static_cast<int>(start);
    }
    start += sublists_[s]->cache_.size();
  }
  *source = -2;
  return -1;
}

void LifetimeListBase::OnSublistAdded(LifetimeListBase* list, ILifetime* /*item*/, int index) {
  ++version_;
  if (enumerators_.empty()) return;
  int source = 0;
  const int start = SublistStart(list, &source);
  if (start < 0) return;
  const Entry& entry = list->cache_[static_cast<std::size_t>(index)];
  const LifetimeListEnumeratorState::Pending pending{entry.object, Convert(entry, source), entry.stamp};
  for (std::size_t i = 0; i < enumerators_.size(); ++i) enumerators_[i]->ItemAdded(pending, start + index);
}

void LifetimeListBase::OnSublistRemoved(LifetimeListBase* list, ILifetime* /*item*/, int index) {
  ++version_;
  if (enumerators_.empty()) return;
  int source = 0;
  const int start = SublistStart(list, &source);
  if (start < 0) return;
  // The sender already removed the item: its former last slot is its new size.
  const int last = static_cast<int>(list->cache_.size());
  LifetimeListEnumeratorState::Pending moved{};
  // If removing slot 1 turned five entries into four, last is 4 and slot 1 now holds the former
  // slot 4. Removing slot 4 itself compares 4 with 4, so nothing moved.
  const bool hasMoved = index < last;
  if (hasMoved) {
    const Entry& entry = list->cache_[static_cast<std::size_t>(index)];
    moved = {entry.object, Convert(entry, source), entry.stamp};
  }
  // The removed object's identity is its most-derived address, as queued.
  const void* identity = list->lastRemoved_;
  for (std::size_t i = 0; i < enumerators_.size(); ++i) {
    enumerators_[i]->ItemRemoved(identity, start + index, start + last, hasMoved ? &moved : nullptr);
  }
}

LifetimeListEnumeratorState* LifetimeListBase::AcquireEnumerator() {
  LifetimeListEnumeratorState* state;
  if (!free_.empty()) {
    state = free_.back();
    free_.pop_back();
  } else {
    // pool_ owns the states, while free_ and enumerators_ only point at them. Each has its own
    // allocation, so growing pool_ does not move one in use.
    pool_.push_back(std::make_unique<LifetimeListEnumeratorState>());
    state = pool_.back().get();
  }
  state->list = this;
  state->Reset();
  enumerators_.push_back(state);
  return state;
}

void LifetimeListBase::ReleaseEnumerator(LifetimeListEnumeratorState* state) {
  auto it = std::find(enumerators_.begin(), enumerators_.end(), state);
  // A state that is not live is ignored, so a repeated release cannot put it into free_ twice.
  if (it == enumerators_.end()) return;
  *it = enumerators_.back();
  enumerators_.pop_back();
  state->Reset();
  free_.push_back(state);
}

}  // namespace Vellumtide::LifetimeManagement
