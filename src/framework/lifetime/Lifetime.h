#pragma once
// The lifetime registry: one engine component that lists every initialized lifetime object by
// type and tells perceivers, observers and callbacks. All operations are static; while the
// registry is not running (after the application started quitting) they do nothing and return
// null or an empty list.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "src/framework/lifetime/DelegateTree.h"
#include "src/framework/lifetime/ILifetime.h"

namespace Vellumtide::LifetimeManagement {

// A type that is not in the catalogue was named (or an object of such a type reported itself).
class MissingLifetimeTypeError : public std::out_of_range {
 public:
  explicit MissingLifetimeTypeError(const std::string& typeName)
      : std::out_of_range("Lifetime type not in the catalogue: " + typeName) {}
};

class Lifetime final : public Engine::Behaviour {
 public:
  ~Lifetime() override;

  // The registry object; null while not running. Found in the loaded scenes or created.
  static Lifetime* Instance() {
    if (!isRunning_) return nullptr;
    return instance_ != nullptr ? instance_ : FindOrCreateInstance();
  }
  static bool IsRunning() { return isRunning_; }

  // The first object of T's live list, or null.
  template <class T>
  static T* GetCached() {
    DelegateTree<T>* tree = Tree<T>();
    return tree ? tree->lifetimeList.First() : nullptr;
  }
  // T's live list (a live view). While not running, an empty list that never fills.
  template <class T>
  static LifetimeList<T>& GetList() {
    DelegateTree<T>* tree = Tree<T>();
    if (tree != nullptr) return tree->lifetimeList;
    static LifetimeList<T> empty;
    return empty;
  }

  template <class T>
  static void AddPerceiver(ILifetimePerceiver<T>* perceiver) {
    if (auto* tree = Tree<T>(); tree && perceiver) tree->AddPerceiverTyped(perceiver);
  }
  template <class T>
  static void RemovePerceiver(ILifetimePerceiver<T>* perceiver) {
    if (auto* tree = Tree<T>(); tree && perceiver) tree->RemovePerceiverTyped(perceiver);
  }

  template <class T>
  static void AddObserver(T* instance, ILifetimeObserver<T>* observer, bool forceCachedEvents) {
    if (auto* tree = Tree<T>(); tree && instance && observer)
      tree->AddObserverTyped(instance, observer, forceCachedEvents);
  }
  template <class T>
  static void RemoveObserver(T* instance, ILifetimeObserver<T>* observer, bool forceCachedEvents) {
    if (instance == nullptr) return;
    if (auto* tree = Tree<T>(); tree && observer) tree->RemoveObserverTyped(instance, observer, forceCachedEvents);
  }

  template <class T>
  static void AddCallbacks(const LifetimeCallback<T>& initializedCallback, const LifetimeCallback<T>& disposedCallback,
                           bool useCached) {
    auto* tree = Tree<T>();
    if (tree == nullptr) return;
    tree->initializedDelegate.Combine(initializedCallback);
    tree->disposedDelegate.Combine(disposedCallback);
    if (useCached && initializedCallback) {
      // Objects initialized during this replay are told by their own report.
      const std::uint64_t since = NextLifetimeStamp();
      for (auto it = tree->lifetimeList.begin(); it != tree->lifetimeList.end(); ++it) {
        if (it.CurrentStamp() < since && *it != nullptr) initializedCallback.fn(*it);
      }
    }
  }
  template <class T>
  static void RemoveCallbacks(const LifetimeCallback<T>& initializedCallback,
                              const LifetimeCallback<T>& disposedCallback, bool forceDisposed) {
    auto* tree = Tree<T>();
    if (tree == nullptr) return;
    tree->initializedDelegate.Remove(initializedCallback);
    tree->disposedDelegate.Remove(disposedCallback);
    if (forceDisposed && disposedCallback) {
      const std::uint64_t since = NextLifetimeStamp();
      for (auto it = tree->lifetimeList.begin(); it != tree->lifetimeList.end(); ++it) {
        if (it.CurrentStamp() < since) disposedCallback.fn(*it);
      }
    }
  }

  template <class T>
  static void AddInitializedCallback(const LifetimeCallback<T>& cb) {
    if (auto* tree = Tree<T>()) tree->initializedDelegate.Combine(cb);
  }
  template <class T>
  static void RemoveInitializedCallback(const LifetimeCallback<T>& cb) {
    if (auto* tree = Tree<T>()) tree->initializedDelegate.Remove(cb);
  }
  template <class T>
  static void AddDisposedCallback(const LifetimeCallback<T>& cb) {
    if (auto* tree = Tree<T>()) tree->disposedDelegate.Combine(cb);
  }
  template <class T>
  static void RemoveDisposedCallback(const LifetimeCallback<T>& cb) {
    if (auto* tree = Tree<T>()) tree->disposedDelegate.Remove(cb);
  }
  template <class T>
  static void AddInstanceInitializedCallback(T* instance, const LifetimeCallback<T>& cb) {
    if (auto* tree = Tree<T>(); tree && instance) tree->initializedInstancesDelegate[instance].Combine(cb);
  }
  template <class T>
  static void RemoveInstanceInitializedCallback(T* instance, const LifetimeCallback<T>& cb) {
    if (auto* tree = Tree<T>(); tree && instance) RemoveFrom(tree->initializedInstancesDelegate, instance, cb);
  }
  template <class T>
  static void AddInstanceDisposedCallback(T* instance, const LifetimeCallback<T>& cb) {
    if (auto* tree = Tree<T>(); tree && instance) tree->disposedInstancesDelegate[instance].Combine(cb);
  }
  template <class T>
  static void RemoveInstanceDisposedCallback(T* instance, const LifetimeCallback<T>& cb) {
    if (auto* tree = Tree<T>(); tree && instance) RemoveFrom(tree->disposedInstancesDelegate, instance, cb);
  }

  // Reports of an object's life, dispatched to the node of its exact run-time type.
  static void OnInitialized(ILifetime* lifetime);
  static void OnDisposed(ILifetime* lifetime);
  static void OnDestroyed(ILifetime* lifetime);
  // Drops an object from its exact type's live list without telling anyone (an object freed
  // without its disposal report; see LifetimeBehaviour).
  static void Forget(const std::type_info& exactType, const void* mostDerived);

  // The node of a type; throws MissingLifetimeTypeError when the type is not in the catalogue.
  DelegateTreeBase& TreeFor(const std::type_info& type);
  const std::unordered_map<std::type_index, std::vector<std::type_index>>& availableTypes() const {
    return availableTypes_;
  }
  const std::unordered_map<std::type_index, std::unique_ptr<DelegateTreeBase>>& delegateTrees() const {
    return delegateTrees_;
  }

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

  // Registered as a start-up hook; public for tests.
  static void OnLoad();

 private:
  template <class T>
  static DelegateTree<T>* Tree() {
    Lifetime* registry = Instance();
    if (registry == nullptr) return nullptr;
    // One lookup per registry object and type; later calls read the cached node.
    static std::uint64_t generation = 0;
    static DelegateTree<T>* cached = nullptr;
    if (generation != registry->generation_) {
      cached = static_cast<DelegateTree<T>*>(&registry->TreeFor(typeid(T)));
      generation = registry->generation_;
    }
    return cached;
  }
  template <class T>
  static void RemoveFrom(std::unordered_map<T*, LifetimeDelegate<T>>& map, T* instance, const LifetimeCallback<T>& cb) {
    auto found = map.find(instance);
    if (found != map.end()) found->second.Remove(cb);
  }

  static Lifetime* FindOrCreateInstance();
  void InitializeTypes();
  void StopRunning();
  static void ResetStatics();

  static Lifetime* instance_;
  static bool needsInstance_;
  static bool isRunning_;

  std::unordered_map<std::type_index, std::vector<std::type_index>> availableTypes_;
  std::unordered_map<std::type_index, std::unique_ptr<DelegateTreeBase>> delegateTrees_;
  std::uint64_t generation_ = 0;
  std::uint64_t quittingToken_ = 0;
  bool typesBuilt_ = false;
};

// The observer calls on the instance itself.
namespace LifetimeExtensions {
template <class T>
void AddObserver(T* instance, ILifetimeObserver<T>* observer, bool forceCachedEvents) {
  Lifetime::AddObserver<T>(instance, observer, forceCachedEvents);
}
template <class T>
void RemoveObserver(T* instance, ILifetimeObserver<T>* observer, bool forceCachedEvents) {
  Lifetime::RemoveObserver<T>(instance, observer, forceCachedEvents);
}
}  // namespace LifetimeExtensions

}  // namespace Vellumtide::LifetimeManagement
