/*
 * Holds the one registry object and builds its graph of type nodes from the catalogue. Whichever
 * comes first, Awake or the first call to Instance(), triggers the build, which runs once per
 * registry object: nodes, then direct links, inherited interfaces, perceived and observed types,
 * and last the flattened lists and covered types, each step reading what earlier ones filled in.
 * Afterwards each report of an object's life goes to the node of its run-time type. The static
 * isRunning_ gates access: once it is false, Instance() returns null even though instance_ may
 * still be set.
 */
#include "src/framework/lifetime/Lifetime.h"

#include <algorithm>
#include <functional>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace Vellumtide::LifetimeManagement {

Lifetime* Lifetime::instance_ = nullptr;
bool Lifetime::needsInstance_ = true;
bool Lifetime::isRunning_ = true;

namespace {

// Raised before use, so a built registry has at least 1 and the 0 in Tree<T>() means nothing is
// cached yet. ResetStatics leaves it alone; starting over would let a later registry match a node
// pointer cached from a freed one.
std::uint64_t g_generation = 0;
bool g_shutdownResetPending = false;

// ILifetime itself is the root interface: every lifetime object is listed under it.
struct RootRegistrar {
  // ILifetime names no bases here, so it is a root of the graph. This runs during static
  // initialisation, in no fixed order against registrations in other source files, which is why
  // InitializeTypes sorts.
  RootRegistrar() {
    LifetimeTypeDescription d;
    d.type = &typeid(ILifetime);
    d.isInterface = true;
    d.makeTree = &detail::MakeTree<ILifetime>;
    LifetimeCatalogue::Register(std::move(d));
  }
};
const RootRegistrar g_rootRegistrar;

void AppendUnique(std::vector<DelegateTreeBase*>& list, DelegateTreeBase* node) {
  if (std::find(list.begin(), list.end(), node) == list.end()) list.push_back(node);
}
void AppendUnique(std::vector<std::type_index>& list, std::type_index type) {
  if (std::find(list.begin(), list.end(), type) == list.end()) list.push_back(type);
}

}  // namespace

ENGINE_ON_LOAD(&Lifetime::OnLoad);

void Lifetime::OnLoad() {
  if (instance_ != nullptr || !Engine::Application::isPlaying()) return;
  isRunning_ = true;
  if (Lifetime* registry = Instance()) Engine::Debug::Log(registry->gameObject()->name() + " initialized", registry);
}

Lifetime::~Lifetime() {
  // A surplus copy that is destroyed must not clear the pointer to the registry in use.
  if (instance_ == this) instance_ = nullptr;
}

Lifetime* Lifetime::FindOrCreateInstance() {
  if (Lifetime* found = Engine::FindObjectOfType<Lifetime>(true)) {
    instance_ = found;
  } else {
    Engine::GameObject* go = Engine::GameObject::Create("Lifetime");
    Lifetime* created = go->AddComponent<Lifetime>();
    if (instance_ == nullptr) instance_ = created;  // Awake did not run (should not happen)
  }
  needsInstance_ = false;
  // A registry found in a scene may not have woken yet, and callers need its nodes at once. A
  // later Awake repeats the call without effect because of typesBuilt_.
  if (instance_ != nullptr) instance_->InitializeTypes();
  return instance_;
}

void Lifetime::Awake() {
  if (Engine::Application::isPlaying()) isRunning_ = true;
  // A second registry returns before it subscribes to quitting, so its token stays 0 and its
  // OnDestroy neither unsubscribes nor stops the running one.
  if (instance_ != nullptr && instance_ != this) {
    Destroy(gameObject());
    return;
  }
  instance_ = this;
  needsInstance_ = false;
  Engine::DontDestroyOnLoad(gameObject());
  InitializeTypes();
  // Token 0 means not subscribed. The handler captures this, so OnDestroy has to remove it before
  // the object is freed.
  if (quittingToken_ == 0) quittingToken_ = Engine::Application::quitting.Add([this] { StopRunning(); });
  // Engine statics are reset between runs in one process (tests); start the next run fresh.
  if (!g_shutdownResetPending) {
    g_shutdownResetPending = true;
    Engine::Runtime::AddShutdownHook(&Lifetime::ResetStatics);
  }
}

void Lifetime::OnDestroy() {
  if (quittingToken_ != 0) Engine::Application::quitting.Remove(quittingToken_);
  quittingToken_ = 0;
  // With isRunning_ false, objects destroyed after the registry get null from Instance() instead
  // of causing a new registry to be created during teardown.
  if (instance_ == this) StopRunning();
}

void Lifetime::OnApplicationQuit() {
  if (instance_ == this) StopRunning();
}

void Lifetime::StopRunning() {
  isRunning_ = false;
}

void Lifetime::ResetStatics() {
  // Cleared so that the next registry to wake adds the shutdown hook again.
  g_shutdownResetPending = false;
  instance_ = nullptr;
  needsInstance_ = true;
  isRunning_ = true;
}

// The lookup is exact and does not fall back to a base class, so every concrete class that reports
// itself needs its own catalogue entry.
DelegateTreeBase& Lifetime::TreeFor(const std::type_info& type) {
  auto found = delegateTrees_.find(std::type_index(type));
  if (found == delegateTrees_.end()) throw MissingLifetimeTypeError(TypeName(type));
  return *found->second;
}

void Lifetime::OnInitialized(ILifetime* lifetime) {
  if (lifetime == nullptr) return;
  // typeid on the dereferenced pointer gives the most derived class, provided the object is not
  // already inside its base destructors.
  if (Lifetime* registry = Instance()) registry->TreeFor(typeid(*lifetime)).InvokeInitialized(lifetime);
}

void Lifetime::OnDisposed(ILifetime* lifetime) {
  if (lifetime == nullptr) return;
  if (Lifetime* registry = Instance()) registry->TreeFor(typeid(*lifetime)).InvokeDisposed(lifetime);
}

// LifetimeBehaviour sends this after any disposal report, and also for an object that was never
// initialized.
void Lifetime::OnDestroyed(ILifetime* lifetime) {
  if (lifetime == nullptr) return;
  if (Lifetime* registry = Instance()) registry->TreeFor(typeid(*lifetime)).InvokeDestroyed(lifetime);
}

// Called from the LifetimeBehaviour destructor, where typeid(*this) would no longer name the
// subclass; hence the recorded type and address are passed in. It uses find rather than TreeFor
// because an exception leaving a destructor ends the program.
void Lifetime::Forget(const std::type_info& exactType, const void* mostDerived) {
  Lifetime* registry = Instance();
  if (registry == nullptr) return;
  auto found = registry->delegateTrees_.find(std::type_index(exactType));
  if (found != registry->delegateTrees_.end()) found->second->ListBase().RemoveEntry(mostDerived);
}

void Lifetime::InitializeTypes() {
  if (typesBuilt_) return;
  typesBuilt_ = true;
  generation_ = ++g_generation;

  // Deterministic order whatever the order of static initialisation: by type name.
  std::vector<const LifetimeTypeDescription*> descriptions;
  for (const auto& d : LifetimeCatalogue::Descriptions()) descriptions.push_back(&d);
  std::sort(descriptions.begin(), descriptions.end(),
            [](const auto* a, const auto* b) { return TypeName(*a->type) < TypeName(*b->type); });

  std::vector<DelegateTreeBase*> nodes;
  std::unordered_map<std::type_index, const LifetimeTypeDescription*> byType;
  for (const auto* d : descriptions) {
    std::unique_ptr<DelegateTreeBase> tree = d->makeTree();
    tree->isInterface = d->isInterface;
    // nodes[i] is made from descriptions[i], and the linking loop below relies on that pairing.
    // The raw pointer stays good after the move, since only ownership passes to the map.
    nodes.push_back(tree.get());
    byType.emplace(std::type_index(*d->type), d);
    delegateTrees_.emplace(std::type_index(*d->type), std::move(tree));
  }
  auto node = [this](const std::type_info* t) -> DelegateTreeBase* {
    auto found = delegateTrees_.find(std::type_index(*t));
    return found == delegateTrees_.end() ? nullptr : found->second.get();
  };

  // Direct links: base class and implemented interfaces.
  std::unordered_map<DelegateTreeBase*, std::vector<DelegateTreeBase*>> directInterfaces;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const LifetimeTypeDescription* d = descriptions[i];
    DelegateTreeBase* n = nodes[i];
    for (const std::type_info* baseType : d->bases) {
      DelegateTreeBase* base = node(baseType);
      if (base == nullptr) {
        Engine::Debug::LogError(n->name + " names " + TypeName(*baseType) + " as a base, which is not a lifetime type");
        continue;
      }
      if (base->isInterface) {
        directInterfaces[n].push_back(base);
        AppendUnique(base->childs, n);
      } else if (n->parent == nullptr && !n->isInterface) {
        n->parent = base;
        base->childs.push_back(n);
      } else {
        Engine::Debug::LogError(n->name + " names more than one lifetime base class; " + base->name + " is ignored");
      }
    }
  }

  // Transitive interfaces: declared ones (each followed by what it extends), then the base class's.
  std::set<DelegateTreeBase*> done;
  // Depth first: whatever a node inherits from is completed before it is copied. For a class
  // naming Openable, an interface that names ILifetime, the result is [Openable, ILifetime].
  // Marking the node before recursing makes repeat visits return at once.
  std::function<void(DelegateTreeBase*)> resolve = [&](DelegateTreeBase* n) {
    if (!done.insert(n).second) return;
    // The recursion may insert into directInterfaces while this loop reads one of its vectors.
    // That works because unordered_map keeps references to its elements valid when it rehashes.
    for (DelegateTreeBase* iface : directInterfaces[n]) {
      resolve(iface);
      AppendUnique(n->interfaces, iface);
      for (DelegateTreeBase* inherited : iface->interfaces) AppendUnique(n->interfaces, inherited);
    }
    if (n->parent != nullptr) {
      resolve(n->parent);
      for (DelegateTreeBase* inherited : n->parent->interfaces) AppendUnique(n->interfaces, inherited);
    }
  };
  for (DelegateTreeBase* n : nodes) resolve(n);

  // Perceived and observed types, including those of base classes and interfaces.
  std::set<DelegateTreeBase*> linked;
  // Needs the finished interface lists from resolve. A node's own types come first, then those of
  // its parent, then those of its interfaces.
  std::function<void(DelegateTreeBase*)> collect = [&](DelegateTreeBase* n) {
    if (!linked.insert(n).second) return;
    const LifetimeTypeDescription* d = byType[n->type];
    for (const std::type_info* t : d->perceives) AppendUnique(n->autoPerceiveTypes, std::type_index(*t));
    for (const std::type_info* t : d->observes) AppendUnique(n->observableInstancesTypes, std::type_index(*t));
    std::vector<DelegateTreeBase*> from = n->interfaces;
    if (n->parent != nullptr) from.insert(from.begin(), n->parent);
    for (DelegateTreeBase* other : from) {
      collect(other);
      for (auto t : other->autoPerceiveTypes) AppendUnique(n->autoPerceiveTypes, t);
      for (auto t : other->observableInstancesTypes) AppendUnique(n->observableInstancesTypes, t);
    }
  };
  for (DelegateTreeBase* n : nodes) collect(n);

  // Shared by all nodes and both verbs, so a missing type is logged once, under the first node
  // that meets it, and not again for each subclass that inherits it.
  std::set<std::type_index> reported;
  auto link = [&](DelegateTreeBase* n, const std::vector<std::type_index>& types, std::vector<DelegateTreeBase*>& out,
                  const char* verb) {
    for (auto t : types) {
      auto found = delegateTrees_.find(t);
      if (found != delegateTrees_.end()) {
        AppendUnique(out, found->second.get());
      } else if (reported.insert(t).second) {
        Engine::Debug::LogError(n->name + " " + verb + " " + DemangledName(t.name()) +
                                ", which is not in the lifetime catalogue");
      }
    }
  };
  for (DelegateTreeBase* n : nodes) {
    link(n, n->autoPerceiveTypes, n->autoPerceive, "perceives");
    link(n, n->observableInstancesTypes, n->observableInstancesTrees, "observes");
  }

  // Every list also shows the objects of all its subtypes and implementors, flattened.
  for (DelegateTreeBase* n : nodes) {
    // Every ancestor gets this list directly, not just the parent: with Leaf under Mid under Base,
    // Base receives the lists of both Mid and Leaf.
    for (DelegateTreeBase* p = n->parent; p != nullptr; p = p->parent) p->ListBase().AddSublist(&n->ListBase());
    for (DelegateTreeBase* iface : n->interfaces) iface->ListBase().AddSublist(&n->ListBase());
  }
  // A separate pass, because until the loop above ends a later node may still attach its list to
  // an earlier one.
  for (DelegateTreeBase* n : nodes) n->ListBase().Initialize();

  // Covered types: a class covers itself and its subclasses; an interface its implementors.
  for (DelegateTreeBase* n : nodes) {
    std::vector<std::type_index> covered;
    // A class comes first in its own entry and the rest follow in name order: for Base, Mid under
    // it and Leaf under Mid, the entry of Base is [Base, Leaf, Mid] and that of Mid is [Mid,
    // Leaf]. An interface leaves itself out, but lists interfaces that extend it along with the
    // classes.
    if (!n->isInterface) covered.push_back(n->type);
    for (DelegateTreeBase* other : nodes) {
      if (other == n) continue;
      bool covers = false;
      if (n->isInterface) {
        covers = std::find(other->interfaces.begin(), other->interfaces.end(), n) != other->interfaces.end();
      } else {
        for (DelegateTreeBase* p = other->parent; p != nullptr && !covers; p = p->parent) covers = p == n;
      }
      if (covers) covered.push_back(other->type);
    }
    availableTypes_.emplace(n->type, std::move(covered));
  }
}

}  // namespace Vellumtide::LifetimeManagement
