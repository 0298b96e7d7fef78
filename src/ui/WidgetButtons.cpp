/*
 * Finds an object's button and adds or removes its click listeners, each known by the token that
 * adding it returned.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "src/ui/WidgetAccess.h"

namespace Packages::UIController::Widgets {

Engine::Button* ButtonOf(Engine::GameObject* go) {
  return go != nullptr ? go->GetComponent<Engine::Button>() : nullptr;
}

// Needs a non-null button, whereas ButtonOf accepts a null object.
std::uint64_t AddClickListener(Engine::Button* button, std::function<void()> listener) {
  return button->onClick.Add(std::move(listener));
}

void RemoveClickListener(Engine::Button* button, std::uint64_t token) {
  button->onClick.Remove(token);
}

}  // namespace Packages::UIController::Widgets
