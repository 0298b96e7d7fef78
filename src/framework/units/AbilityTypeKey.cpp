/*
 * Gives types readable names for messages, cutting the short name out of the full one.
 */
#include "src/framework/units/AbilityTypeKey.h"

#include "src/framework/lifetime/LifetimeList.h"

namespace Vellumtide::UnitFramework {

std::string FullTypeName(const std::type_info& type) {
  return LifetimeManagement::TypeName(type);
}

std::string ShortTypeName(const std::type_info& type) {
  const std::string full = FullTypeName(type);
  // The last "::" outside template arguments ends the namespace part.
  std::size_t start = 0;
  // For "A::Box<B::C>" the first "::" sets start to 3; the second lies at depth 1 and is skipped,
  // giving "Box<B::C>".
  int depth = 0;
  for (std::size_t i = 0; i + 1 < full.size(); ++i) {
    const char c = full[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == ':' && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

}  // namespace Vellumtide::UnitFramework
