#pragma once
// One node of the registry per lifetime type: its live list, perceivers, observers of single
// instances and the type-wide and per-instance callbacks. Loops over handlers go by index and
// re-read the count on every step: handlers may add or remove handlers and objects.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeCallback.h"
#include "src/framework/lifetime/LifetimeList.h"
#include "src/framework/lifetime/ReportStack.h"

namespace Vellumtide::LifetimeManagement {

class DelegateTreeBase {
 public:
  explicit DelegateTreeBase(const std::type_info& t) : type(t), name(TypeName(t)) {}
  virtual ~DelegateTreeBase() = default;
  DelegateTreeBase(const DelegateTreeBase&) = delete;
  DelegateTreeBase& operator=(const DelegateTreeBase&) = delete;

  std::type_index type;
  std::string name;
  bool isInterface = false;
  std::vector<DelegateTreeBase*> interfaces;  // every lifetime interface, inherited ones included
  std::vector<DelegateTreeBase*> childs;      // direct subtypes and implementors
  std::vector<DelegateTreeBase*> autoPerceive;
  std::vector<std::type_index> autoPerceiveTypes;
  std::vector<DelegateTreeBase*> observableInstancesTrees;
  std::vector<std::type_index> observableInstancesTypes;
  DelegateTreeBase* parent = nullptr;

  virtual LifetimeListBase& ListBase() = 0;
  virtual void InvokeInitialized(ILifetime* obj) = 0;
  // `report`: the report in progress; perceivers registered after it began are skipped, and
  // the ones told are recorded in it.
  virtual void InvokeInitializedSilent(ILifetime* obj, ReportFrame& report) = 0;
  virtual void InvokeDisposed(ILifetime* obj) = 0;
  virtual void InvokeDisposedSilent(ILifetime* obj, ReportFrame& report) = 0;
  virtual void InvokeDestroyed(ILifetime* obj) = 0;
  // `perceiver` is an object that implements ILifetimePerceiver of this node's type.
  virtual void AddPerceiver(ILifetime* perceiver) = 0;
  virtual void RemovePerceiver(ILifetime* perceiver) = 0;
  // `observer` is an object that implements ILifetimeObserver of this node's type.
  virtual void RemoveObserver(ILifetime* observer) = 0;
  // The node's own type-wide callbacks (raised for objects of this type and its subtypes).
  virtual void InvokeTypeInitialized(ILifetime* obj) = 0;
  virtual void InvokeTypeDisposed(ILifetime* obj) = 0;
  // Forgets the per-instance observers and callbacks of a destroyed object.
  virtual void DropInstance(ILifetime* obj) = 0;

 protected:
  // Whether a report on the node of `exact` reaches this node (itself, a base or an interface).
  bool Reaches(const DelegateTreeBase* exact) const {
    if (exact == this) return true;
    for (const DelegateTreeBase* p = exact->parent; p != nullptr; p = p->parent) {
      if (p == this) return true;
    }
    return std::find(exact->interfaces.begin(), exact->interfaces.end(), this) != exact->interfaces.end();
  }

  // Bases nearest first, then every interface.
  template <class F>
  void ForEachAncestor(F&& f) {
    for (DelegateTreeBase* p = parent; p != nullptr; p = p->parent) f(p);
    for (std::size_t i = 0; i < interfaces.size(); ++i) f(interfaces[i]);
  }
};

template <class T>
class DelegateTree final : public DelegateTreeBase {
 public:
  DelegateTree() : DelegateTreeBase(typeid(T)) {}

  struct Perceiver {
    ILifetimePerceiver<T>* perceiver;  // null: removed while a loop was walking the perceivers
    std::uint64_t stamp;               // when it registered
  };
  std::vector<Perceiver> perceivers;
  std::unordered_map<T*, std::vector<ILifetimeObserver<T>*>> observers;
  LifetimeList<T> lifetimeList;
  LifetimeDelegate<T> initializedDelegate;
  LifetimeDelegate<T> disposedDelegate;
  std::unordered_map<T*, LifetimeDelegate<T>> initializedInstancesDelegate;
  std::unordered_map<T*, LifetimeDelegate<T>> disposedInstancesDelegate;

  static T* Cast(ILifetime* obj) { return dynamic_cast<T*>(obj); }

  LifetimeListBase& ListBase() override { return lifetimeList; }

  // An object disposed from inside its own initialization report stops that report: what was
  // not told yet never hears of it, and it does not become a perceiver after it went.
  void InvokeInitialized(ILifetime* obj) override {
    T* item = Cast(obj);
    void* identity = dynamic_cast<void*>(obj);
    const std::uint64_t stamp = NextLifetimeStamp();
    lifetimeList.AddEntry({obj, identity, stamp});
    ReportStack::Scope scope(true, obj, identity, this, stamp);
    ReportFrame& report = scope.frame();
    InitializedSilent(item, report);
    if (report.aborted) return;
    initializedDelegate.Invoke(item);
    for (DelegateTreeBase* p = parent; p != nullptr && !report.aborted; p = p->parent) {
      p->InvokeInitializedSilent(obj, report);
      if (!report.aborted) p->InvokeTypeInitialized(obj);
    }
    for (std::size_t i = 0; i < interfaces.size() && !report.aborted; ++i) {
      interfaces[i]->InvokeInitializedSilent(obj, report);
      if (!report.aborted) interfaces[i]->InvokeTypeInitialized(obj);
    }
    for (std::size_t i = 0; i < autoPerceive.size() && !report.aborted; ++i) autoPerceive[i]->AddPerceiver(obj);
  }

  void InvokeInitializedSilent(ILifetime* obj, ReportFrame& report) override { InitializedSilent(Cast(obj), report); }

  void InvokeDisposed(ILifetime* obj) override {
    T* item = Cast(obj);
    void* identity = dynamic_cast<void*>(obj);
    const std::uint64_t stamp = NextLifetimeStamp();
    lifetimeList.RemoveEntry(identity);
    ReportFrame* arriving = ReportStack::InitializationOf(identity);
    if (arriving != nullptr) arriving->aborted = true;
    ReportStack::Scope scope(false, obj, identity, this, stamp);
    ReportFrame& report = scope.frame();
    report.pendingInitialization = arriving;
    TellPerceiversDisposed(item, report);
    disposedDelegate.Invoke(item);
    TellObserversDisposed(item);
    InvokeInstance(disposedInstancesDelegate, item);
    ForEachAncestor([obj, &report](DelegateTreeBase* node) {
      node->InvokeDisposedSilent(obj, report);
      node->InvokeTypeDisposed(obj);
    });
    for (std::size_t i = 0; i < autoPerceive.size(); ++i) autoPerceive[i]->RemovePerceiver(obj);
    for (std::size_t i = 0; i < observableInstancesTrees.size(); ++i) observableInstancesTrees[i]->RemoveObserver(obj);
  }

  void InvokeDisposedSilent(ILifetime* obj, ReportFrame& report) override {
    T* item = Cast(obj);
    TellObserversDisposed(item);
    InvokeInstance(disposedInstancesDelegate, item);
    TellPerceiversDisposed(item, report);
  }

  void InvokeDestroyed(ILifetime* obj) override {
    if (obj->IsLifetimeInitialized()) throw std::logic_error("");
    DropInstance(obj);
    ForEachAncestor([obj](DelegateTreeBase* node) { node->DropInstance(obj); });
  }

  void InvokeTypeInitialized(ILifetime* obj) override { initializedDelegate.Invoke(Cast(obj)); }
  void InvokeTypeDisposed(ILifetime* obj) override { disposedDelegate.Invoke(Cast(obj)); }

  void DropInstance(ILifetime* obj) override {
    T* item = Cast(obj);
    observers.erase(item);
    initializedInstancesDelegate.erase(item);
    disposedInstancesDelegate.erase(item);
  }

  void AddPerceiver(ILifetime* perceiver) override {
    if (auto* p = dynamic_cast<ILifetimePerceiver<T>*>(perceiver)) AddPerceiverTyped(p);
  }
  void RemovePerceiver(ILifetime* perceiver) override {
    if (auto* p = dynamic_cast<ILifetimePerceiver<T>*>(perceiver)) RemovePerceiverTyped(p);
  }

  bool HasPerceiver(ILifetimePerceiver<T>* p) const { return Find(p) != perceivers.size(); }
  // Registered perceivers (slots emptied during a loop are not counted).
  std::size_t PerceiverCount() const {
    std::size_t n = 0;
    for (const Perceiver& p : perceivers) n += p.perceiver != nullptr ? 1 : 0;
    return n;
  }

  // Registers and replays every object listed before the registration. Objects initialized
  // later (also from inside the replay) are told by their own report.
  void AddPerceiverTyped(ILifetimePerceiver<T>* p) {
    if (p == nullptr || HasPerceiver(p)) return;
    const std::uint64_t stamp = NextLifetimeStamp();
    perceivers.push_back({p, stamp});
    for (auto it = lifetimeList.begin(); it != lifetimeList.end(); ++it) {
      if (it.CurrentStamp() < stamp) p->OnInitialized(*it);
    }
  }

  // Unregisters and tells the perceiver of the disposal of everything it heard arrive: every
  // listed object, except one whose initialization report is still running and has not reached
  // it; and an object whose disposal report is running and has not reached it yet.
  void RemovePerceiverTyped(ILifetimePerceiver<T>* p) {
    const std::size_t index = Find(p);
    if (index == perceivers.size()) return;
    const std::uint64_t registered = perceivers[index].stamp;
    if (walking_ > 0) {
      // A loop is walking the slots: empty this one in place so that no other perceiver moves
      // into a slot the loop has passed (and misses the report).
      perceivers[index].perceiver = nullptr;
      hasEmptySlots_ = true;
    } else {
      perceivers[index] = perceivers.back();
      perceivers.pop_back();
    }
    const std::uint64_t removal = NextLifetimeStamp();
    for (auto it = lifetimeList.begin(); it != lifetimeList.end(); ++it) {
      if (it.CurrentStamp() >= removal) continue;
      const ReportFrame* arriving = ReportStack::InitializationWithStamp(it.CurrentStamp());
      if (arriving != nullptr && !arriving->Knows(this, p, registered)) continue;
      p->OnDisposed(*it);
    }
    for (std::size_t i = 0; i < ReportStack::Depth(); ++i) {
      const ReportFrame& going = ReportStack::At(i);
      if (going.initialization || registered > going.stamp || going.HasTold(this, p) || !Reaches(going.node)) continue;
      if (going.pendingInitialization != nullptr && !going.pendingInitialization->Knows(this, p, registered)) continue;
      if (T* item = Cast(going.object)) p->OnDisposed(item);
    }
  }

  void AddObserverTyped(T* instance, ILifetimeObserver<T>* observer, bool forceCachedEvents) {
    auto& list = observers[instance];
    if (std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
    if (forceCachedEvents && instance->IsLifetimeInitialized()) observer->OnInitialized(instance);
  }
  void RemoveObserverTyped(T* instance, ILifetimeObserver<T>* observer, bool forceCachedEvents) {
    auto found = observers.find(instance);
    if (found == observers.end()) return;
    auto& list = found->second;
    auto it = std::find(list.begin(), list.end(), observer);
    if (it == list.end()) return;
    list.erase(it);
    if (forceCachedEvents && instance->IsLifetimeInitialized()) observer->OnDisposed(instance);
  }

  void RemoveObserver(ILifetime* observerObject) override {
    auto* observer = dynamic_cast<ILifetimeObserver<T>*>(observerObject);
    if (observer == nullptr) return;
    std::vector<T*> removedFrom;
    for (auto& [instance, list] : observers) {
      auto it = std::find(list.begin(), list.end(), observer);
      if (it == list.end()) continue;
      list.erase(it);
      removedFrom.push_back(instance);
    }
    for (T* instance : removedFrom) {
      if (Listed(instance)) observer->OnDisposed(instance);
    }
  }

  bool Listed(T* instance) {
    for (int i = 0; i < lifetimeList.Count(); ++i) {
      if (lifetimeList[i] == instance) return true;
    }
    return false;
  }

 private:
  std::size_t Find(ILifetimePerceiver<T>* p) const {
    std::size_t i = 0;
    while (i < perceivers.size() && (p == nullptr || perceivers[i].perceiver != p)) ++i;
    return i;
  }

  // While any loop walks the perceivers, removals empty slots instead of moving the last one;
  // the outermost loop closes the gaps when it ends (also when a handler throws).
  class Walk {
   public:
    explicit Walk(DelegateTree& tree) : tree_(tree) { ++tree_.walking_; }
    ~Walk() {
      if (--tree_.walking_ > 0 || !tree_.hasEmptySlots_) return;
      tree_.hasEmptySlots_ = false;
      std::erase_if(tree_.perceivers, [](const Perceiver& p) { return p.perceiver == nullptr; });
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

   private:
    DelegateTree& tree_;
  };

  // Calls every perceiver registered before the report began, recording each in the report
  // before the call (so one that removes itself from its own call counts as told).
  template <class Call>
  void TellPerceivers(ReportFrame& report, Call&& call) {
    Walk walk(*this);
    for (std::size_t i = 0; i < perceivers.size(); ++i) {
      if (report.aborted) return;
      const Perceiver p = perceivers[i];
      if (p.perceiver == nullptr || p.stamp >= report.stamp) continue;
      report.told.push_back({this, p.perceiver});
      call(p.perceiver);
    }
  }

  void InitializedSilent(T* item, ReportFrame& report) {
    for (std::size_t i = 0; !report.aborted; ++i) {
      auto found = observers.find(item);
      if (found == observers.end() || i >= found->second.size()) break;
      found->second[i]->OnInitialized(item);
    }
    if (report.aborted) return;
    InvokeInstance(initializedInstancesDelegate, item);
    TellPerceivers(report, [item](ILifetimePerceiver<T>* p) { p->OnInitialized(item); });
  }
  // Only perceivers that heard the object arrive hear it go: when its initialization report is
  // still running (it is disposed from inside it), those that report has not reached are skipped.
  void TellPerceiversDisposed(T* item, ReportFrame& report) {
    const ReportFrame* arriving = report.pendingInitialization;
    Walk walk(*this);
    for (std::size_t i = 0; i < perceivers.size(); ++i) {
      const Perceiver p = perceivers[i];
      if (p.perceiver == nullptr || p.stamp >= report.stamp) continue;
      if (arriving != nullptr && !arriving->Knows(this, p.perceiver, p.stamp)) continue;
      report.told.push_back({this, p.perceiver});
      p.perceiver->OnDisposed(item);
    }
  }
  void TellObserversDisposed(T* item) {
    for (std::size_t i = 0;; ++i) {
      auto found = observers.find(item);
      if (found == observers.end() || i >= found->second.size()) break;
      found->second[i]->OnDisposed(item);
    }
  }
  static void InvokeInstance(const std::unordered_map<T*, LifetimeDelegate<T>>& map, T* item) {
    auto found = map.find(item);
    if (found == map.end()) return;
    const LifetimeDelegate<T> snapshot = found->second;
    snapshot.Invoke(item);
  }

  int walking_ = 0;
  bool hasEmptySlots_ = false;
};

}  // namespace Vellumtide::LifetimeManagement
