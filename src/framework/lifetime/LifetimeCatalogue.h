#pragma once
// The static description of every lifetime type, from which the registry builds its nodes.
//
// A concrete class is declared with one line in the .cpp that defines its out-of-line members
// (its destructor, say), listing its lifetime bases exactly as its class head does:
//
//   VELLUMTIDE_LIFETIME_TYPE(Brain, LifetimeBehaviour, ILifetimePerceiver<Character>);
//
// Listed bases may be: its base lifetime class, lifetime interfaces, ILifetimePerceiver<X> and
// ILifetimeObserver<X>. Perceivers and observers of a base class are inherited automatically.
// An interface (and a class template) describes itself inline, next to its declaration:
//
//   class IPassiveAbility : public virtual ILifetime { ... };
//   VELLUMTIDE_LIFETIME_INTERFACE(IPassiveAbility, ILifetime);
//
//   template <class T> class Ability : public AbilityBase {
//     VELLUMTIDE_LIFETIME_TEMPLATE(Ability, AbilityBase);
//   };
//
// Inline descriptions are picked up by every registration that names the type (as a base, or
// as a perceived or observed type).
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "src/framework/lifetime/ILifetime.h"

namespace Vellumtide::LifetimeManagement {

class DelegateTreeBase;

struct LifetimeTypeDescription {
  const std::type_info* type = nullptr;
  bool isInterface = false;
  std::vector<const std::type_info*> bases;  // direct lifetime bases, as declared
  std::vector<const std::type_info*> perceives;
  std::vector<const std::type_info*> observes;
  std::unique_ptr<DelegateTreeBase> (*makeTree)() = nullptr;
};

class LifetimeCatalogue {
 public:
  // The first description of a type wins; later ones are ignored. Safe from static initializers.
  static void Register(LifetimeTypeDescription description);
  static const std::vector<LifetimeTypeDescription>& Descriptions();
  static const LifetimeTypeDescription* Find(const std::type_info& type);
  // Bumped by every registration; the registry notes which version its catalogue was built from.
  static unsigned version();
};

// Result type of an inline description found by argument-dependent lookup.
template <class Self, bool Interface, class... Bases>
struct InlineLifetimeDescription {
  using self = Self;
  static void Register();
};

struct NoInlineLifetimeDescription {
  using self = void;
};
NoInlineLifetimeDescription VellumtideLifetimeDescribe(const volatile void*);

template <class T>
using InlineDescriptionOf = decltype(VellumtideLifetimeDescribe(static_cast<T*>(nullptr)));

template <class T>
inline constexpr bool kHasInlineDescription = std::is_same_v<typename InlineDescriptionOf<T>::self, T>;

}  // namespace Vellumtide::LifetimeManagement

#define VELLUMTIDE_LIFETIME_INTERFACE(Interface, ...)                                                               \
  [[maybe_unused]] inline ::Vellumtide::LifetimeManagement::InlineLifetimeDescription<Interface, true, __VA_ARGS__> \
  VellumtideLifetimeDescribe(Interface*) {                                                                          \
    return {};                                                                                                      \
  }                                                                                                                 \
  static_assert(true)

#define VELLUMTIDE_LIFETIME_TEMPLATE(Self, ...)                                                \
 public:                                                                                       \
  friend ::Vellumtide::LifetimeManagement::InlineLifetimeDescription<Self, false, __VA_ARGS__> \
  VellumtideLifetimeDescribe(Self*) {                                                          \
    return {};                                                                                 \
  }                                                                                            \
  static_assert(true)
