#pragma once
// Registration of a lifetime type (see LifetimeCatalogue.h). Include in the type's .cpp.
//
// Why the .cpp of the type: the registration is a static object, and a static library only
// links the object files something refers to. The file that defines the class's first
// out-of-line virtual function also holds its type information, so any code that creates the
// class, or names it in a registration or a typed registry call, links that file and with it the
// registration. Keep the destructor (or another virtual member) out of line in that .cpp.
#include <type_traits>

#include "engine/core/Application.h"
#include "src/framework/lifetime/DelegateTree.h"
#include "src/framework/lifetime/LifetimeCatalogue.h"

namespace Vellumtide::LifetimeManagement {

namespace detail {

template <class B>
struct LifetimeBaseKind {
  static constexpr int kind = 0;
};
template <class X>
struct LifetimeBaseKind<ILifetimePerceiver<X>> {
  static constexpr int kind = 1;
  using target = X;
};
template <class X>
struct LifetimeBaseKind<ILifetimeObserver<X>> {
  static constexpr int kind = 2;
  using target = X;
};

template <class B>
void DescribeInline() {
  if constexpr (kHasInlineDescription<B>) InlineDescriptionOf<B>::Register();
}

template <class T, class B>
void AddLifetimeBase(LifetimeTypeDescription& d) {
  static_assert(std::is_base_of_v<B, T>, "every listed base must be a base of the lifetime type");
  using Kind = LifetimeBaseKind<B>;
  if constexpr (Kind::kind == 1) {
    d.perceives.push_back(&typeid(typename Kind::target));
    DescribeInline<typename Kind::target>();
  } else if constexpr (Kind::kind == 2) {
    // Only observed types that are lifetime types can be watched.
    if constexpr (std::is_base_of_v<ILifetime, typename Kind::target>) {
      d.observes.push_back(&typeid(typename Kind::target));
      DescribeInline<typename Kind::target>();
    }
  } else {
    static_assert(std::is_base_of_v<ILifetime, B>,
                  "list only lifetime bases, ILifetimePerceiver<X> and ILifetimeObserver<X>");
    d.bases.push_back(&typeid(B));
    DescribeInline<B>();
  }
}

template <class T>
std::unique_ptr<DelegateTreeBase> MakeTree() {
  return std::make_unique<DelegateTree<T>>();
}

template <class T, class... Bases>
void DescribeLifetimeType(bool isInterface) {
  static_assert(std::is_base_of_v<ILifetime, T>, "a lifetime type implements ILifetime");
  static_assert(sizeof...(Bases) > 0, "name the lifetime base class or ILifetime");
  LifetimeTypeDescription d;
  d.type = &typeid(T);
  d.isInterface = isInterface;
  d.makeTree = &MakeTree<T>;
  (AddLifetimeBase<T, Bases>(d), ...);
  LifetimeCatalogue::Register(std::move(d));
}

}  // namespace detail

template <class Self, bool Interface, class... Bases>
void InlineLifetimeDescription<Self, Interface, Bases...>::Register() {
  detail::DescribeLifetimeType<Self, Bases...>(Interface);
}

template <class T, class... Bases>
struct LifetimeTypeRegistrar {
  LifetimeTypeRegistrar() { detail::DescribeLifetimeType<T, Bases...>(false); }
};

}  // namespace Vellumtide::LifetimeManagement

#define VELLUMTIDE_LIFETIME_TYPE(Type, ...)                                                              \
  static const ::Vellumtide::LifetimeManagement::LifetimeTypeRegistrar<Type, __VA_ARGS__> ENGINE_CONCAT( \
      vellumtideLifetimeType_, __LINE__) {}
