/*
 * Fits root canvases to the screen, finds the canvas or groups that apply to an object, and ties
 * the UI into the frame. Pointer events are processed before Update, and the UI is refreshed and
 * drawn before rendering. UpdateRoot first takes a scale factor from an enabled scaler, if there
 * is one, and then sizes and places the root rectangle with it. Questions about sorting and groups
 * are answered by climbing the parent chain through UINodeCache.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScriptTargets.h"
#include "engine/ui/UINodeCache.h"
#include "engine/ui/UISystem.h"

namespace Engine {
namespace {

std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> list;
  return list;
}

// Here, beside the canvas every UI has, so linking any UI brings the frame pass with it.
void InstallHooks() {
  // Before Update: layouts are current and pointer events delivered when behaviours run.
  Runtime::AddHook(
      FramePhase::ServiceDispatch, [] { EventSystem::ProcessCurrent(); }, 100);
  Runtime::AddHook(
      FramePhase::BeforeRender,
      [] {
        // Headless runs (bots, servers) skip the second pass: nothing is drawn.
        if (!UISystem::drawing()) return;
        UISystem::Refresh();
        UISystem::Draw();
      },
      100);
  Runtime::AddShutdownHook([] {
    UISystem::Reset();
    UINodeCache::Clear();
  });
  ScriptTargets::Install();
}
ENGINE_ON_LOAD(InstallHooks);

}  // namespace

RectTransform* Canvas::rectTransform() const {
  return UINodeCache::Get(gameObject()).rect;
}

void Canvas::set_scaleFactor(float value) {
  // Written as a negation so that NaN is refused too. UpdateRoot divides by this value, so it has
  // to stay above zero.
  if (!(value > 0.0f) || !std::isfinite(value)) {
    Debug::LogWarning("Canvas.scaleFactor must be positive", this);
    return;
  }
  scaleFactor_ = value;
}

namespace {
// The nearest canvas above `t` (itself excluded), through the cache.
Canvas* CanvasAbove(const Transform* t) {
  for (const Transform* p = t->parent(); p != nullptr; p = p->parent())
    if (Canvas* c = UINodeCache::Get(p->gameObject()).canvas) return c;
  return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const {
  return CanvasAbove(transform()) == nullptr;
}

Canvas* Canvas::rootCanvas() {
  Canvas* c = this;
  while (Canvas* above = CanvasAbove(c->transform())) c = above;
  return c;
}

int Canvas::renderOrder() const {
  // Climbs until a canvas overrides the sorting or none is left above, so a nested canvas without
  // an override takes the order of the one it belongs to.
  const Canvas* c = this;
  while (!c->overrideSorting_) {
    const Canvas* above = CanvasAbove(c->transform());
    if (above == nullptr) break;
    c = above;
  }
  return c->sortingOrder_;
}

const std::vector<Canvas*>& Canvas::roots() {
  return Enabled();
}

void Canvas::Awake() {
  RectTransform::Of(gameObject());
}

void Canvas::OnComponentEnabled() {
  Behaviour::OnComponentEnabled();
  Enabled().push_back(this);
}

void Canvas::OnComponentDisabled() {
  Behaviour::OnComponentDisabled();
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Canvas::UpdateRoot(int screenWidth, int screenHeight) {
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) {
    const float f = scaler->ComputeScaleFactor(screenWidth, screenHeight);
    if (f > 0.0f && std::isfinite(f)) scaleFactor_ = f;
  }
  RectTransform* rt = RectTransform::Of(gameObject());
  // A 1920 x 1080 screen with a factor of 2 gives 960 x 540 units, which the local scale of 2
  // brings back to the full screen in pixels.
  const Vector2 size(static_cast<float>(screenWidth) / scaleFactor_, static_cast<float>(screenHeight) / scaleFactor_);
  Transform* t = transform();
  const Vector3 scale(scaleFactor_, scaleFactor_, 1.0f);
  if (t->localScale() != scale) t->set_localScale(scale);
  t->set_localRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  // The root sits on the screen's centre whatever transform it hangs under.
  Vector3 centre(screenWidth * 0.5f, screenHeight * 0.5f, 0.0f);
  if (Transform* p = t->parent()) centre = p->InverseTransformPoint(centre);
  const Vector2 place(centre.x, centre.y);
  if (rt->sizeDelta() != size || rt->anchorMin() != Vector2(0.0f) || rt->anchorMax() != Vector2(0.0f) ||
      rt->pivot() != Vector2(0.5f) || rt->anchoredPosition() != place) {
    rt->Set(Vector2(0.0f), Vector2(0.0f), Vector2(0.5f), place, size);
  } else {
    rt->Apply();
  }
}

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0 || screenHeight <= 0)
    return 1.0f;
  // Blending logarithms lets doubling and halving cancel out. With a reference of 800 x 600 and a
  // screen of 1600 x 300, logW is 1 and logH is -1, so a match of 0.5 gives 2^0 = 1, where a plain
  // average of 2 and 0.5 would give 1.25.
  const float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
  const float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::pow(2.0f, logW + (logH - logW) * m);
}

void CanvasGroup::set_alpha(float value) {
  // The finite test comes first because clamp would let NaN through; such values fall back to
  // opaque.
  alpha_ = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
}

// Climbs from `go` itself to the top of the hierarchy: two enabled groups at 0.5 give an alpha of
// 0.25. A null `go` gives the neutral defaults.
CanvasGroup::Effect CanvasGroup::Resolve(const GameObject* go) {
  Effect e;
  for (const Transform* t = go ? go->transform() : nullptr; t != nullptr; t = t->parent()) {
    CanvasGroup* g = UINodeCache::Get(t->gameObject()).group;
    if (g == nullptr || !g->enabled()) continue;
    e.alpha *= g->alpha_;
    e.interactable = e.interactable && g->interactable;
    e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
    // Tested after the group's own values are in, so it still counts itself and cuts off just the
    // groups above.
    if (g->ignoreParentGroups) break;
  }
  return e;
}

}  // namespace Engine
