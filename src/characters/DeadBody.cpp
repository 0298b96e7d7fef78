/*
 * Clears the dead bodies known to the lifetime framework by destroying their game objects, so the
 * whole object goes and not just this component.
 */
#include "src/characters/DeadBody.h"

#include "engine/core/GameObject.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Characters {

using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(DeadBody, LifetimeBehaviour);

DeadBody::~DeadBody() = default;

void DeadBody::RemoveAll() {
  // Bodies already asked to go are skipped, so they are not destroyed twice.
  for (DeadBody* body : Lifetime::GetList<DeadBody>().ToList())
    if (body != nullptr && !body->IsDestroyRequested()) Engine::Object::Destroy(body->gameObject());
}

}  // namespace GameWorld::Characters
