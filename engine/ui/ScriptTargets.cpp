/*
 * Finds a UI object by name and turns its rectangle into a screen point that input scripts can aim
 * at. Resolve rejects the object step by step for canvas, group alpha, size and screen bounds, and
 * Install hands it to InputScript.
 */
#include "engine/ui/ScriptTargets.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace Engine::ScriptTargets {

bool Resolve(std::string_view name, float& x, float& y) {
  GameObject* go = GameObject::Find(std::string(name));
  if (go == nullptr) return false;
  auto* rect = go->GetComponent<RectTransform>();
  if (rect == nullptr || go->GetComponentInParent<Canvas>() == nullptr) return false;
  // The walk starts at the element itself. A group that ignores its parents still has its own
  // alpha tested before it ends the walk.
  for (Transform* t = go->transform(); t != nullptr; t = t->parent()) {
    auto* group = t->gameObject()->GetComponent<CanvasGroup>();
    if (group == nullptr) continue;
    if (group->alpha() <= 0.0f) return false;
    if (group->ignoreParentGroups) break;
  }
  Vector3 corners[4];
  rect->GetWorldCorners(corners);
  const float width = corners[2].x - corners[0].x;
  const float height = corners[2].y - corners[0].y;
  if (width < 1.0f || height < 1.0f) return false;
  x = (corners[0].x + corners[2].x) * 0.5f;
  y = (corners[0].y + corners[2].y) * 0.5f;
  int screenWidth = 0, screenHeight = 0;
  UISystem::ScreenSize(screenWidth, screenHeight);
  // x and y are already written here, so they mean something only when the result is true.
  return x >= 0.0f && y >= 0.0f && x <= static_cast<float>(screenWidth) && y <= static_cast<float>(screenHeight);
}

void Install() {
  InputScript::SetTargetResolver(&Resolve);
}

}  // namespace Engine::ScriptTargets
