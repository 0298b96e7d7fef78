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
  // `report`: the stamp of the report in progress; perceivers registered after it are skipped.
  virtual void InvokeInitializedSilent(ILifetime* obj, std::uint64_t report) = 0;
  virtual void InvokeDisposed(ILifetime* obj) = 0;
  virtual void InvokeDisposedSilent(ILifetime* obj, std::uint64_t report) = 0;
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
    ILifetimePerceiver<T>* perceiver;
    std::uint64_t stamp;  // when it registered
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

  void InvokeInitialized(ILifetime* obj) override {
    T* item = Cast(obj);
    const std::uint64_t report = NextLifetimeStamp();
    lifetimeList.AddEntry({obj, dynamic_cast<void*>(obj), report});
    InitializedSilent(item, report);
    initializedDelegate.Invoke(item);
    ForEachAncestor([obj, report](DelegateTreeBase* node) {
      node->InvokeInitializedSilent(obj, report);
      node->InvokeTypeInitialized(obj);
    });
    for (std::size_t i = 0; i < autoPerceive.size(); ++i) autoPerceive[i]->AddPerceiver(obj);
  }

  void InvokeInitializedSilent(ILifetime* obj, std::uint64_t report) override { InitializedSilent(Cast(obj), report); }

  void InvokeDisposed(ILifetime* obj) override {
    T* item = Cast(obj);
    const std::uint64_t report = NextLifetimeStamp();
    lifetimeList.RemoveEntry(dynamic_cast<void*>(obj));
    TellPerceiversDisposed(item, report);
    disposedDelegate.Invoke(item);
    TellObserversDisposed(item);
    InvokeInstance(disposedInstancesDelegate, item);
    ForEachAncestor([obj, report](DelegateTreeBase* node) {
      node->InvokeDisposedSilent(obj, report);
      node->InvokeTypeDisposed(obj);
    });
    for (std::size_t i = 0; i < autoPerceive.size(); ++i) autoPerceive[i]->RemovePerceiver(obj);
    for (std::size_t i = 0; i < observableInstancesTrees.size(); ++i) observableInstancesTrees[i]->RemoveObserver(obj);
  }

  void InvokeDisposedSilent(ILifetime* obj, std::uint64_t report) override {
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

  // Registers and replays every object listed before the registration. Objects initialized
  // later (also from inside the replay) are told by their own report.
  void AddPerceiverTyped(ILifetimePerceiver<T>* p) {
    if (HasPerceiver(p)) return;
    const std::uint64_t stamp = NextLifetimeStamp();
    perceivers.push_back({p, stamp});
    for (auto it = lifetimeList.begin(); it != lifetimeList.end(); ++it) {
      if (it.CurrentStamp() < stamp) p->OnInitialized(*it);
    }
  }
  void RemovePerceiverTyped(ILifetimePerceiver<T>* p) {
    const std::size_t index = Find(p);
    if (index == perceivers.size()) return;
    perceivers[index] = perceivers.back();
    perceivers.pop_back();
    const std::uint64_t removal = NextLifetimeStamp();
    for (auto it = lifetimeList.begin(); it != lifetimeList.end(); ++it) {
      if (it.CurrentStamp() < removal) p->OnDisposed(*it);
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
    while (i < perceivers.size() && perceivers[i].perceiver != p) ++i;
    return i;
  }
  void InitializedSilent(T* item, std::uint64_t report) {
    for (std::size_t i = 0;; ++i) {
      auto found = observers.find(item);
      if (found == observers.end() || i >= found->second.size()) break;
      found->second[i]->OnInitialized(item);
    }
    InvokeInstance(initializedInstancesDelegate, item);
    for (std::size_t i = 0; i < perceivers.size(); ++i) {
      if (perceivers[i].stamp < report) perceivers[i].perceiver->OnInitialized(item);
    }
  }
  void TellPerceiversDisposed(T* item, std::uint64_t report) {
    for (std::size_t i = 0; i < perceivers.size(); ++i) {
      if (perceivers[i].stamp < report) perceivers[i].perceiver->OnDisposed(item);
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
};

}  // namespace Vellumtide::LifetimeManagement
