#pragma once
// A unit: a lifetime component that owns the abilities found below it and those added at run
// time. T is the concrete unit class itself:
//
//   class Character : public Unit<Character> { ... };
//   VELLUMTIDE_LIFETIME_TYPE(Character, Unit<Character>);  // in its .cpp
//
// Lookups are cached by the requested type, found or not: after the first request for a type,
// GetAbility is one map access. A lookup by a base class or interface is not refreshed when
// abilities come or go later; an added ability clears only the "not found" entry of its own key.
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/time/IUpdatable.h"
#include "src/framework/units/Ability.h"
#include "src/framework/units/AbilityTypeKey.h"
#include "src/framework/units/IUnit.h"

namespace Vellumtide::UnitFramework {

template <class T>
class Unit : public LifetimeManagement::LifetimeBehaviour, public IUnit<T>, public TimeManagement::IEngineComponent {
  VELLUMTIDE_LIFETIME_TEMPLATE(Unit, LifetimeManagement::LifetimeBehaviour);

 public:
  using Engine::Object::GetInstanceID;

  // Raised after each ability added at run time.
  Engine::Event<IAbility<T>*> AbilityAdded;

  // The ability answering A (A may be a base class or an interface), or null.
  template <class A>
  A* GetAbility() {
    const AbilityTypeKey& key = AbilityTypeKeyOf<A>();
    auto found = abilitiesDictionary.find(key);
    if (found != abilitiesDictionary.end()) {
      const CacheEntry& entry = found->second;
      if (entry.ability != nullptr) return entry.component ? static_cast<A*>(entry.typed) : nullptr;
      if (entry.missing) return nullptr;
    }
    return static_cast<A*>(FindAbility(key, &IUnit<T>::template CastAbility<A>));
  }

  template <class A>
  [[nodiscard]] bool TryGetAbility(A*& ability) {
    ability = GetAbility<A>();
    return ability != nullptr;
  }

  // Every ability that is an A, in list order; a new list per call (not cached).
  template <class A>
  std::vector<A*> GetAbilities() const {
    std::vector<A*> found;
    for (const Owned& owned : abilities) {
      if (!owned.component) continue;
      if (A* a = dynamic_cast<A*>(owned.ability)) found.push_back(a);
    }
    return found;
  }

  // Adds an A on a new child object named after A.
  template <class A>
  A* AddAbility() {
    static_assert(std::is_base_of_v<Ability<T>, A>, "AddAbility<A>() needs an Ability<T> of this unit type");
    const AbilityTypeKey& key = AbilityTypeKeyOf<A>();
    if (A* existing = Cached<A>(key)) return existing;
    Engine::GameObject* object = Engine::GameObject::Create(ShortTypeName(typeid(A)), transform());
    A* ability = object->AddComponent<A>();
    abilities.push_back(MakeOwned(ability));
    if (IsLifetimeConstructed()) {
      CacheUnlessPresent(key, ability, static_cast<void*>(ability));
      DropMissing(key);
      ability->AbilityConstruct(Self());
    }
    if (IsLifetimeInitialized()) ability->AbilityInitialize(Self());
    addedNewObjectAbilities.push_back(MakeOwned(ability));
    AbilityAdded.Invoke(ability);
    return ability;
  }

  // Adds a copy of an ability template, placed at the unit; cached under the copy's exact type.
  template <class A>
  A* AddAbility(const Engine::Template<A>& abilityTemplate) {
    static_assert(std::is_base_of_v<Ability<T>, A>, "AddAbility(template) needs an Ability<T> of this unit type");
    if (A* existing = Cached<A>(AbilityTypeKeyOf<A>())) return existing;
    Engine::Transform* at = transform();
    A* clone = abilityTemplate.Instantiate(at->position(), at->rotation(), at);
    if (clone == nullptr) return nullptr;  // the engine logged why
    const AbilityTypeKey key(typeid(*clone));
    CacheUnlessPresent(key, clone, dynamic_cast<void*>(clone));
    DropMissing(key);
    abilities.push_back(MakeOwned(clone));
    if (IsLifetimeConstructed()) clone->AbilityConstruct(Self());
    if (IsLifetimeInitialized()) clone->AbilityInitialize(Self());
    addedPoolAbilities.push_back(MakeOwned(clone));
    AbilityAdded.Invoke(clone);
    return clone;
  }

  // Copies a whole template object under the unit and adds its A (the first one, root first).
  // Not dropped when the unit is disposed: the copy stays with the unit's object.
  template <class A>
  A* AddAbility(const Engine::TemplateBase& templateObject) {
    const AbilityTypeKey& key = AbilityTypeKeyOf<A>();
    if (A* existing = Cached<A>(key)) return existing;
    Engine::GameObject* root = templateObject.InstantiateObject(transform());
    if (root == nullptr) return nullptr;
    A* found = root->GetComponentInChildren<A>(true);
    auto* ability = dynamic_cast<IAbility<T>*>(found);
    if (ability == nullptr) {
      Engine::Debug::LogError(
          "Template '" + templateObject.name() + "' has no " + ShortTypeName(typeid(A)) + " of this unit type", this);
      Engine::Object::DestroyImmediate(root);
      return nullptr;
    }
    CacheUnlessPresent(key, ability, static_cast<void*>(found));
    DropMissing(key);
    // As the other forms: a unit that has not woken constructs and initializes it with the rest.
    if (IsLifetimeConstructed()) ability->AbilityConstruct(Self());
    if (IsLifetimeInitialized()) ability->AbilityInitialize(Self());
    abilities.push_back(MakeOwned(ability));
    AbilityAdded.Invoke(ability);
    return found;
  }

  // Disposes and drops a cached ability; one added at run time loses its object too.
  template <class A>
  void RemoveAbility(A* removed) {
    auto* ability = dynamic_cast<IAbility<T>*>(removed);
    if (ability == nullptr) return;
    const AbilityTypeKey key(typeid(*removed));
    auto found = abilitiesDictionary.find(key);
    if (found == abilitiesDictionary.end() || found->second.ability == nullptr) return;
    if (ability->IsLifetimeInitialized()) ability->AbilityDispose(Self());
    Uncache(key);
    RemoveOwned(abilities, ability);
    abilitiesDictionary[key].missing = true;
    if (RemoveOwned(addedPoolAbilities, ability)) {
      if (auto* owned = dynamic_cast<Ability<T>*>(ability)) owned->ClearUnit();
      if (auto* component = dynamic_cast<Engine::Component*>(ability)) Engine::Object::Destroy(component->gameObject());
    } else if (RemoveOwned(addedNewObjectAbilities, ability)) {
      if (auto* component = dynamic_cast<Engine::Component*>(ability)) Engine::Object::Destroy(component->gameObject());
    }
  }

  // Every owned ability, in discovery and addition order (removal is swap-back).
  std::size_t AbilitiesCount() const { return abilities.size(); }
  IAbility<T>* AbilityAt(std::size_t index) const {
    return abilities[index].component ? abilities[index].ability : nullptr;
  }

 protected:
  Unit() = default;

  void Construct() override {
    LifetimeBehaviour::Construct();
    if (IsLifetimeConstructed()) {
      Engine::Debug::LogException(std::logic_error("Unit is already constructed"), this);
      return;
    }
    // Abilities added at run time before the unit woke are below it already: they are found
    // again here and owned once, in discovery order. One listed but not below is unexpected.
    std::vector<Owned> addedEarly = std::move(abilities);
    abilities.clear();
    std::vector<IAbility<T>*> found;
    gameObject()->GetComponentsInChildren(found, true);
    for (IAbility<T>* ability : found) {
      abilities.push_back(MakeOwned(ability));
      CacheUnlessPresent(AbilityTypeKey(typeid(*ability)), ability, dynamic_cast<void*>(ability));
    }
    bool unexpected = false;
    for (const Owned& early : addedEarly) {
      if (!early.component || Owns(early.ability)) continue;
      unexpected = true;
      abilities.push_back(early);
    }
    if (unexpected) Engine::Debug::LogError("Wtf", this);
    for (std::size_t i = 0; i < abilities.size(); ++i) {
      if (abilities[i].component) abilities[i].ability->AbilityConstruct(Self());
    }
  }

  void Initialize() override {
    LifetimeBehaviour::Initialize();
    if (IsLifetimeInitialized()) {
      Engine::Debug::LogException(std::logic_error("Unit is already initialized"), this);
      return;
    }
    for (std::size_t i = 0; i < abilities.size(); ++i) {
      if (abilities[i].component) abilities[i].ability->AbilityInitialize(Self());
    }
  }

  void Dispose() override {
    LifetimeBehaviour::Dispose();
    if (!IsLifetimeInitialized()) {
      Engine::Debug::LogException(std::logic_error("Unit is not initialized"), this);
      return;
    }
    for (std::size_t i = 0; i < abilities.size(); ++i) {
      if (abilities[i].component) abilities[i].ability->AbilityDispose(Self());
    }
    for (const Owned& added : addedPoolAbilities) {
      if (!added.component) continue;
      if (auto* owned = dynamic_cast<Ability<T>*>(added.ability)) owned->ClearUnit();
      RemoveOwned(abilities, added.ability);
      Uncache(AbilityTypeKey(typeid(*added.ability)));
      Engine::Object::Destroy(added.component.get());
    }
    addedPoolAbilities.clear();
    for (const Owned& added : addedNewObjectAbilities) {
      if (!added.component) continue;
      RemoveOwned(abilities, added.ability);
      Uncache(AbilityTypeKey(typeid(*added.ability)));
      Engine::Object::Destroy(added.component->gameObject());
    }
    addedNewObjectAbilities.clear();
  }

 private:
  // An owned ability with a handle that reads null once its component is gone.
  struct Owned {
    IAbility<T>* ability;
    Engine::Ref<Engine::Component> component;
  };
  // One entry per requested type: the answer (typed as requested) and/or "known missing".
  struct CacheEntry {
    IAbility<T>* ability = nullptr;
    void* typed = nullptr;
    Engine::Ref<Engine::Component> component;
    bool missing = false;
  };

  T* Self() { return static_cast<T*>(this); }

  static Owned MakeOwned(IAbility<T>* ability) {
    return Owned{ability, Engine::Ref<Engine::Component>(dynamic_cast<Engine::Component*>(ability))};
  }

  bool Owns(const IAbility<T>* ability) const {
    for (const Owned& owned : abilities) {
      if (owned.ability == ability && owned.component) return true;
    }
    return false;
  }

  // Removes by swap-back; true when it was there.
  static bool RemoveOwned(std::vector<Owned>& list, IAbility<T>* ability) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].ability != ability) continue;
      if (i + 1 < list.size()) list[i] = list.back();
      list.pop_back();
      return true;
    }
    return false;
  }

  template <class A>
  A* Cached(const AbilityTypeKey& key) const {
    auto found = abilitiesDictionary.find(key);
    if (found == abilitiesDictionary.end() || found->second.ability == nullptr || !found->second.component) {
      return nullptr;
    }
    return static_cast<A*>(found->second.typed);
  }

  void CacheUnlessPresent(const AbilityTypeKey& key, IAbility<T>* ability, void* typed) {
    CacheEntry& entry = abilitiesDictionary.try_emplace(key).first->second;
    if (entry.ability != nullptr && entry.component) return;
    entry.ability = ability;
    entry.typed = typed;
    entry.component.reset(dynamic_cast<Engine::Component*>(ability));
  }

  void DropMissing(const AbilityTypeKey& key) {
    auto found = abilitiesDictionary.find(key);
    if (found == abilitiesDictionary.end()) return;
    found->second.missing = false;
    if (found->second.ability == nullptr) abilitiesDictionary.erase(found);
  }

  void Uncache(const AbilityTypeKey& key) {
    auto found = abilitiesDictionary.find(key);
    if (found == abilitiesDictionary.end()) return;
    CacheEntry& entry = found->second;
    entry.ability = nullptr;
    entry.typed = nullptr;
    entry.component.reset();
    if (!entry.missing) abilitiesDictionary.erase(found);
  }

  // IUnit<T>: the same lookups for code that holds the interface.
  void* FindAbility(const AbilityTypeKey& key, void* (*cast)(IAbility<T>*)) override {
    auto found = abilitiesDictionary.find(key);
    if (found != abilitiesDictionary.end()) {
      const CacheEntry& entry = found->second;
      if (entry.ability != nullptr) return entry.component ? entry.typed : nullptr;
      if (entry.missing) return nullptr;
    }
    for (const Owned& owned : abilities) {
      if (!owned.component) continue;
      if (void* typed = cast(owned.ability)) {
        CacheUnlessPresent(key, owned.ability, typed);
        return typed;
      }
    }
    abilitiesDictionary[key].missing = true;
    return nullptr;
  }
  void VisitAbilities(void* context, void (*visit)(void* context, IAbility<T>* ability)) override {
    for (const Owned& owned : abilities) {
      if (owned.component) visit(context, owned.ability);
    }
  }

  std::vector<Owned> abilities;
  std::unordered_map<AbilityTypeKey, CacheEntry, AbilityTypeKeyHash> abilitiesDictionary;
  std::vector<Owned> addedPoolAbilities;
  std::vector<Owned> addedNewObjectAbilities;
};

}  // namespace Vellumtide::UnitFramework
