#pragma once
// Helpers on engine components and UI groups (global).
namespace Engine {
class Component;
}

namespace ComponentExtensions {
// Activates or deactivates the component's whole object.
void SetObjectActive(Engine::Component* target, bool activate);
}  // namespace ComponentExtensions

namespace UIExtensions {
// Shows or hides a UI group: alpha 1 or 0, interactivity and hit-testing together. Works on any
// group type with set_alpha, set_interactable and set_blocksRaycasts (the UI module's canvas
// group), so this header does not depend on the UI module.
template <class CanvasGroup>
void SetActive(CanvasGroup* canvasGroup, bool active) {
  canvasGroup->set_alpha(active ? 1.0f : 0.0f);
  canvasGroup->set_interactable(active);
  canvasGroup->set_blocksRaycasts(active);
}
}  // namespace UIExtensions
