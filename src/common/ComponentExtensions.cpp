/*
 * Switches a component's whole game object on or off; a null component is ignored.
 */
#include "src/common/ComponentExtensions.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace ComponentExtensions {
void SetObjectActive(Engine::Component* target, bool activate) {
  if (target != nullptr) target->gameObject()->SetActive(activate);
}
}  // namespace ComponentExtensions
