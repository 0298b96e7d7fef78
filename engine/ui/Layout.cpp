#include "engine/ui/Layout.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"

namespace Engine {
namespace LayoutUtility {
namespace {

enum class Kind { Min, Preferred, Flexible };

float Ask(const ILayoutElement* e, Kind kind, int axis) {
  switch (kind) {
    case Kind::Min:
      return axis == 0 ? e->minWidth() : e->minHeight();
    case Kind::Preferred:
      return axis == 0 ? e->preferredWidth() : e->preferredHeight();
    case Kind::Flexible:
      return axis == 0 ? e->flexibleWidth() : e->flexibleHeight();
  }
  return -1.0f;
}

// Highest priority wins; among equal priorities the largest opinion.
float Property(const RectTransform* rect, Kind kind, int axis, float fallback) {
  if (rect == nullptr) return fallback;
  const GameObject* go = rect->gameObject();
  float value = fallback;
  int priority = std::numeric_limits<int>::min();
  for (std::size_t i = 0; i < go->componentCount(); ++i) {
    Component* c = go->GetComponentAt(i);
    if (!c->IsComponentEnabled()) continue;
    float v = -1.0f;
    int p = 0;
    if (auto* e = dynamic_cast<ILayoutElement*>(c)) {
      v = Ask(e, kind, axis);
      p = e->layoutPriority();
    } else if (auto* g = dynamic_cast<Graphic*>(c)) {
      // Graphics offer their natural size as preferred and nothing as minimum.
      const Vector2 natural = g->NaturalSize();
      if (natural.x < 0.0f) continue;
      v = kind == Kind::Preferred ? natural[axis] : (kind == Kind::Min ? 0.0f : -1.0f);
    } else {
      continue;
    }
    if (v < 0.0f) continue;
    if (p > priority) {
      priority = p;
      value = v;
    } else if (p == priority && v > value) {
      value = v;
    }
  }
  return value;
}

}  // namespace

float GetMinSize(const RectTransform* rect, int axis) {
  return Property(rect, Kind::Min, axis, 0.0f);
}
float GetPreferredSize(const RectTransform* rect, int axis) {
  return std::max(GetMinSize(rect, axis), Property(rect, Kind::Preferred, axis, 0.0f));
}
float GetFlexibleSize(const RectTransform* rect, int axis) {
  return Property(rect, Kind::Flexible, axis, 0.0f);
}
bool IgnoresLayout(const RectTransform* rect) {
  auto* e = rect->gameObject()->GetComponent<LayoutElement>();
  return e != nullptr && e->enabled() && e->ignoreLayout;
}

}  // namespace LayoutUtility

void ContentSizeFitter::SetLayoutHorizontal() {
  if (horizontalFit == FitMode::Unconstrained) return;
  RectTransform* rt = RectTransform::Of(gameObject());
  const float size =
      horizontalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, 0) : LayoutUtility::GetPreferredSize(rt, 0);
  if (rt->rect().width != size) rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, size);
}

void ContentSizeFitter::SetLayoutVertical() {
  if (verticalFit == FitMode::Unconstrained) return;
  RectTransform* rt = RectTransform::Of(gameObject());
  const float size =
      verticalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, 1) : LayoutUtility::GetPreferredSize(rt, 1);
  if (rt->rect().height != size) rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, size);
}

namespace {

bool Live(const Component* c) {
  return c->IsComponentEnabled() && c->gameObject()->activeInHierarchy();
}

// Children first, so a group sees its children's sizes.
void CalculateInputs(Transform* t, int axis) {
  if (!t->gameObject()->activeInHierarchy()) return;
  for (int i = 0; i < t->childCount(); ++i) CalculateInputs(t->GetChild(i), axis);
  GameObject* go = t->gameObject();
  for (std::size_t i = 0; i < go->componentCount(); ++i) {
    Component* c = go->GetComponentAt(i);
    auto* e = dynamic_cast<ILayoutElement*>(c);
    if (e == nullptr || !Live(c)) continue;
    Lifecycle::Guard(c, [&] {
      if (axis == 0) {
        e->CalculateLayoutInputHorizontal();
      } else {
        e->CalculateLayoutInputVertical();
      }
    });
  }
}

// Parents first, self controllers before the others on the same object.
void SetLayouts(Transform* t, int axis) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
      Component* c = go->GetComponentAt(i);
      auto* l = dynamic_cast<ILayoutController*>(c);
      if (l == nullptr || !Live(c) || l->isSelfController() != (pass == 0)) continue;
      Lifecycle::Guard(c, [&] {
        if (axis == 0) {
          l->SetLayoutHorizontal();
        } else {
          l->SetLayoutVertical();
        }
      });
    }
  }
  for (int i = 0; i < t->childCount(); ++i) SetLayouts(t->GetChild(i), axis);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (root == nullptr) return;
  Transform* t = root->transform();
  CalculateInputs(t, 0);
  SetLayouts(t, 0);
  CalculateInputs(t, 1);
  SetLayouts(t, 1);
}

}  // namespace Engine
