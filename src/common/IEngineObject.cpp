/*
 * Finds the id by a run-time cross-cast, as IEngineObject does not itself derive from
 * Engine::Object.
 */
#include "src/common/IEngineObject.h"

#include "engine/core/Object.h"

namespace Vellumtide::LifetimeManagement {
int IEngineObject::GetInstanceID() const {
  const auto* object = dynamic_cast<const Engine::Object*>(this);
  return object != nullptr ? object->GetInstanceID() : 0;
}
}  // namespace Vellumtide::LifetimeManagement
