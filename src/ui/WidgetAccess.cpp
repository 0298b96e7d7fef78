/*
 * Free functions that read and change rects, canvas groups and scalers for the UI classes. Lookups
 * that take an object accept null and return null, while the plain getters, setters and tween
 * starters dereference their argument or pass it on, so the caller must check it first. Tweens are
 * started on the rect or group they change, and CompleteTweens takes that same target.
 */
#include "src/ui/WidgetAccess.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace Packages::UIController::Widgets {

Engine::RectTransform* RectOf(Engine::GameObject* go) {
  return go != nullptr ? go->GetComponent<Engine::RectTransform>() : nullptr;
}
Engine::Vector2 AnchoredPosition(const Engine::RectTransform* rect) {
  return rect->anchoredPosition();
}
void SetAnchoredPosition(Engine::RectTransform* rect, Engine::Vector2 value) {
  rect->set_anchoredPosition(value);
}
Engine::Vector2 SizeDelta(const Engine::RectTransform* rect) {
  return rect->sizeDelta();
}
void SetSizeDelta(Engine::RectTransform* rect, Engine::Vector2 value) {
  rect->set_sizeDelta(value);
}

// Does not stop an earlier tween on the same rect; OpenAnimation and CloseAnimation call
// CompleteTweens first.
void TweenAnchoredPosition(Engine::RectTransform* rect, Engine::Vector2 end, float seconds) {
  Engine::UITweens::AnchorPos(rect, end, seconds).SetUpdate(true);
}
void TweenSizeDelta(Engine::RectTransform* rect, Engine::Vector2 end, float seconds) {
  Engine::UITweens::SizeDelta(rect, end, seconds).SetUpdate(true);
}
void CompleteTweens(const Engine::RectTransform* rect) {
  Engine::Tweens::Complete(rect);
}
bool IsTweening(const Engine::RectTransform* rect) {
  return Engine::Tweens::IsTweening(rect);
}

Engine::RectTransform* ScalingCanvasRectAbove(Engine::GameObject* go) {
  if (go == nullptr) return nullptr;
  // Looks for a scaler, not a canvas, so a nested canvas without one is passed over.
  auto* scaler = go->GetComponentInParent<Engine::CanvasScaler>(true);
  return scaler != nullptr ? scaler->gameObject()->GetComponent<Engine::RectTransform>() : nullptr;
}

// Prefers the canvas factor: 2 gives {2, 2}. Without a canvas, or with a factor of 0 or less, the
// rect's local scale is used, with 1 in place of a zero axis. Neither component may be 0, since
// UIPanel divides by the result.
Engine::Vector2 CanvasScaleOf(const Engine::RectTransform* canvasRect) {
  if (canvasRect == nullptr) return {1.0f, 1.0f};
  if (auto* canvas = canvasRect->gameObject()->GetComponent<Engine::Canvas>()) {
    const float f = canvas->scaleFactor();
    if (f > 0.0f) return {f, f};
  }
  const Engine::Vector3 s = canvasRect->transform()->localScale();
  return {s.x != 0.0f ? s.x : 1.0f, s.y != 0.0f ? s.y : 1.0f};
}

Engine::CanvasGroup* CanvasGroupOf(Engine::GameObject* go) {
  return go != nullptr ? go->GetComponent<Engine::CanvasGroup>() : nullptr;
}
// Reuses a group already there, so its settings are kept.
Engine::CanvasGroup* GetOrAddCanvasGroup(Engine::GameObject* go) {
  if (go == nullptr) return nullptr;
  if (auto* group = go->GetComponent<Engine::CanvasGroup>()) return group;
  return go->AddComponent<Engine::CanvasGroup>();
}
float Alpha(const Engine::CanvasGroup* group) {
  return group->alpha();
}
void SetAlpha(Engine::CanvasGroup* group, float alpha) {
  group->set_alpha(alpha);
}
// Both flags matter when hiding, because an alpha of 0 alone does not stop a group from taking the
// pointer.
void SetInteraction(Engine::CanvasGroup* group, bool interactable, bool blocksRaycasts) {
  group->interactable = interactable;
  group->blocksRaycasts = blocksRaycasts;
}
bool Interactable(const Engine::CanvasGroup* group) {
  return group->interactable;
}
bool BlocksRaycasts(const Engine::CanvasGroup* group) {
  return group->blocksRaycasts;
}
void FadeAlpha(Engine::CanvasGroup* group, float end, float seconds) {
  Engine::UITweens::Fade(group, end, seconds).SetUpdate(true);
}
void CompleteTweens(const Engine::CanvasGroup* group) {
  Engine::Tweens::Complete(group);
}

Engine::CanvasScaler* CanvasScalerOf(Engine::GameObject* go) {
  return go != nullptr ? go->GetComponent<Engine::CanvasScaler>() : nullptr;
}
void SetScalerReference(Engine::CanvasScaler* scaler, Engine::Vector2 referenceResolution, float matchWidthOrHeight) {
  scaler->referenceResolution = referenceResolution;
  scaler->matchWidthOrHeight = matchWidthOrHeight;
}
// The list holds plain pointers, valid just as long as the objects live, so use it at once.
std::vector<Engine::GameObject*> ObjectsWithCanvasScaler() {
  std::vector<Engine::GameObject*> out;
  for (Engine::CanvasScaler* s : Engine::FindObjectsOfType<Engine::CanvasScaler>(true)) out.push_back(s->gameObject());
  return out;
}

}  // namespace Packages::UIController::Widgets
