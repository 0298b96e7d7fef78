/*
 * Builds the error text that AbilityOption throws when it finds no owning ability, naming both
 * types in full.
 */
#include "src/framework/units/AbilityOption.h"

#include "src/framework/units/AbilityTypeKey.h"

namespace Vellumtide::UnitFramework {

std::string AbilityOptionOwnerMessage(const std::type_info& option, const std::type_info& ability) {
  return "Ability option " + FullTypeName(option) + " need be a children from " + FullTypeName(ability);
}

}  // namespace Vellumtide::UnitFramework
