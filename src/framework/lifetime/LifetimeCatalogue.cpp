/*
 * Keeps one process-wide table of lifetime type descriptions, filled by Register and searched from
 * the front by Find.
 */
#include "src/framework/lifetime/LifetimeCatalogue.h"

#include <typeindex>

namespace Vellumtide::LifetimeManagement {
namespace {

struct CatalogueState {
  std::vector<LifetimeTypeDescription> descriptions;
  unsigned version = 0;
};

// Function-local: registrations run from static initializers in any order.
CatalogueState& State() {
  static CatalogueState state;
  return state;
}

}  // namespace

void LifetimeCatalogue::Register(LifetimeTypeDescription description) {
  // A dropped duplicate leaves the version alone: after registering A, B and A again it reads 2.
  if (description.type == nullptr || Find(*description.type) != nullptr) return;
  State().descriptions.push_back(std::move(description));
  ++State().version;
}

const std::vector<LifetimeTypeDescription>& LifetimeCatalogue::Descriptions() {
  return State().descriptions;
}

const LifetimeTypeDescription* LifetimeCatalogue::Find(const std::type_info& type) {
  for (const auto& d : State().descriptions) {
    // Compared through type_index because one type may have several type_info objects, so
    // differing addresses prove nothing.
    if (std::type_index(*d.type) == std::type_index(type)) return &d;
  }
  return nullptr;
}

unsigned LifetimeCatalogue::version() {
  return State().version;
}

}  // namespace Vellumtide::LifetimeManagement
