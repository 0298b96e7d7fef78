#pragma once
// Lifetime types for the registry tests. Plain objects report by hand so a test controls each
// moment; Probe is a real engine component driven by the engine's lifecycle.
#include <functional>
#include <string>
#include <vector>

#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/lifetime/LifetimeCatalogue.h"

namespace FrameworkTests {

using namespace Vellumtide::LifetimeManagement;

// Every handler appends one line here.
std::vector<std::string>& Log();

class Plain : public virtual ILifetime {
 public:
  explicit Plain(std::string name) : name(std::move(name)) {}
  ~Plain() override;
  bool IsLifetimeInitialized() const override { return initialized; }
  void Init() {
    initialized = true;
    Lifetime::OnInitialized(this);
  }
  void Dispose() {
    initialized = false;
    Lifetime::OnDisposed(this);
  }
  void Destroy() {
    if (initialized) Dispose();
    Lifetime::OnDestroyed(this);
  }
  std::string name;
  bool initialized = false;
};

class IPet : public virtual ILifetime {};
VELLUMTIDE_LIFETIME_INTERFACE(IPet, ILifetime);

class Animal : public Plain {
 public:
  using Plain::Plain;
  ~Animal() override;
};
class Cat : public Animal, public IPet {
 public:
  using Animal::Animal;
  ~Cat() override;
};
class Dog : public Animal, public IPet {
 public:
  using Animal::Animal;
  ~Dog() override;
};
class Kitten : public Cat {
 public:
  using Cat::Cat;
  ~Kitten() override;
};
// Not in the catalogue.
class Stray : public Plain {
 public:
  using Plain::Plain;
  ~Stray() override;
};

// A class template describes itself inline; each closed instance a registered type names
// becomes a node.
template <class T>
class Box : public Plain {
 public:
  using Plain::Plain;
  T content{};
  VELLUMTIDE_LIFETIME_TEMPLATE(Box, Plain);
};
class IntBox : public Box<int> {
 public:
  using Box<int>::Box;
  ~IntBox() override;
};

// A lifetime object that perceives animals, pets and kittens, and observes single animals.
class Keeper : public Plain,
               public ILifetimePerceiver<Animal>,
               public ILifetimePerceiver<IPet>,
               public ILifetimeObserver<Cat> {
 public:
  using Plain::Plain;
  ~Keeper() override;
  void OnInitialized(Animal* a) override { Log().push_back(name + " +animal " + a->name); }
  void OnDisposed(Animal* a) override { Log().push_back(name + " -animal " + a->name); }
  void OnInitialized(IPet* p) override { Log().push_back(name + " +pet " + dynamic_cast<Plain*>(p)->name); }
  void OnDisposed(IPet* p) override { Log().push_back(name + " -pet " + dynamic_cast<Plain*>(p)->name); }
  void OnInitialized(Cat* c) override { Log().push_back(name + " +cat " + c->name); }
  void OnDisposed(Cat* c) override { Log().push_back(name + " -cat " + c->name); }
};
// Inherits Keeper's perceivers without naming them again.
class HeadKeeper : public Keeper {
 public:
  using Keeper::Keeper;
  ~HeadKeeper() override;
};

// A type that perceives itself.
class Mirror : public Plain, public ILifetimePerceiver<Mirror> {
 public:
  using Plain::Plain;
  ~Mirror() override;
  void OnInitialized(Mirror* m) override { Log().push_back(name + " +mirror " + m->name); }
  void OnDisposed(Mirror* m) override { Log().push_back(name + " -mirror " + m->name); }
};

// An explicit perceiver whose reactions a test sets.
template <class T>
class Hook : public ILifetimePerceiver<T>, public ILifetimeObserver<T> {
 public:
  std::function<void(T*)> initialized, disposed;
  void OnInitialized(T* item) override {
    if (initialized) initialized(item);
  }
  void OnDisposed(T* item) override {
    if (disposed) disposed(item);
  }
};

// A component under the engine's lifecycle.
class Probe : public LifetimeBehaviour {
 public:
  ~Probe() override;
  void OnEnable() override { Log().push_back("OnEnable"); }
  void OnDisable() override { Log().push_back("OnDisable"); }
  void Start() override { Log().push_back("Start"); }

 protected:
  void Construct() override {
    LifetimeBehaviour::Construct();
    Log().push_back("Construct");
  }
  void Initialize() override {
    LifetimeBehaviour::Initialize();
    Log().push_back(std::string("Initialize listed=") + (Listed() ? "yes" : "no"));
  }
  void Dispose() override {
    LifetimeBehaviour::Dispose();
    Log().push_back(std::string("Dispose listed=") + (Listed() ? "yes" : "no"));
  }
  void Destroy() override {
    LifetimeBehaviour::Destroy();
    Log().push_back("Destroy");
  }

 private:
  bool Listed() {
    for (Probe* p : Lifetime::GetList<Probe>())
      if (p == this) return true;
    return false;
  }
};

class ProbeWatcher : public LifetimeBehaviour, public ILifetimePerceiver<Probe> {
 public:
  ~ProbeWatcher() override;
  void OnInitialized(Probe*) override { Log().push_back("watcher +probe"); }
  void OnDisposed(Probe*) override { Log().push_back("watcher -probe"); }
};

// A component type that was never registered.
class StrayProbe : public LifetimeBehaviour {
 public:
  ~StrayProbe() override;
};

}  // namespace FrameworkTests
