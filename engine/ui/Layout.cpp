/*
 * Answers size questions about a rectangle and runs the layout passes over a subtree. Property
 * gathers the opinions of an object's layout elements and graphics from its cached node, and the
 * LayoutUtility getters and ContentSizeFitter build on it. ForceRebuildLayoutImmediate finishes
 * the horizontal axis before it starts the vertical one; on each axis inputs are calculated from
 * the leaves up and layouts applied from the root down.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UINodeCache.h"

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
  const UINode& node = UINodeCache::Get(rect->gameObject());
  float value = fallback;
  int priority = std::numeric_limits<int>::min();
  auto offer = [&](float v, int p) {
    // A negative value is skipped before its priority counts, so an element without an opinion on
    // this size does not hide a lower-priority one that has it.
    if (v < 0.0f) return;
    // With an image 64 wide at priority 0 and a LayoutElement asking for 40 at its default
    // priority 1, the result is 40: size matters only between equal priorities.
    if (p > priority) {
      priority = p;
      value = v;
    } else if (p == priority && v > value) {
      value = v;
    }
  };
  for (int i = 0; i < node.elementCount; ++i) {
    if (!node.elementOwners[i]->IsComponentEnabled()) continue;
    offer(Ask(node.elements[i], kind, axis), node.elements[i]->layoutPriority());
  }
  for (int i = 0; i < node.graphicCount; ++i) {
    const Graphic* g = node.graphics[i];
    if (!g->enabled()) continue;
    // Graphics offer their natural size as preferred and nothing as minimum.
    const Vector2 natural = g->NaturalSize();
    // The x value alone marks a graphic without a size, since NaturalSize uses -1 on both axes for
    // that.
    if (natural.x < 0.0f) continue;
    offer(kind == Kind::Preferred ? natural[axis] : (kind == Kind::Min ? 0.0f : -1.0f), 0);
  }
  return value;
}

}  // namespace

float GetMinSize(const RectTransform* rect, int axis) {
  return Property(rect, Kind::Min, axis, 0.0f);
}
float GetPreferredSize(const RectTransform* rect, int axis) {
  // A minimum of 120 with a preferred size of 80 gives 120. Layout groups rely on this order when
  // they interpolate between the two.
  return std::max(GetMinSize(rect, axis), Property(rect, Kind::Preferred, axis, 0.0f));
}
float GetFlexibleSize(const RectTransform* rect, int axis) {
  return Property(rect, Kind::Flexible, axis, 0.0f);
}
bool IgnoresLayout(const RectTransform* rect) {
  const LayoutElement* e = UINodeCache::Get(rect->gameObject()).layoutElement;
  // Disabling the LayoutElement puts the object back into its parent's layout, even with
  // ignoreLayout set.
  return e != nullptr && e->enabled() && e->ignoreLayout;
}

}  // namespace LayoutUtility

void ContentSizeFitter::SetLayoutHorizontal() {
  if (horizontalFit == FitMode::Unconstrained) return;
  RectTransform* rt = RectTransform::Of(gameObject());
  const float size =
      horizontalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, 0) : LayoutUtility::GetPreferredSize(rt, 0);
  // A rectangle that already has the right size is not written again.
  if (rt->rect().width != size) rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, size);
}

void ContentSizeFitter::SetLayoutVertical() {
  if (verticalFit == FitMode::Unconstrained) return;
  RectTransform* rt = RectTransform::Of(gameObject());
  // Asked only after the horizontal layout has run, so the height can follow from the final width.
  const float size =
      verticalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, 1) : LayoutUtility::GetPreferredSize(rt, 1);
  if (rt->rect().height != size) rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, size);
}

namespace {

bool Live(const Component* c) {
  return c->IsComponentEnabled() && c->gameObject()->activeInHierarchy();
}

// Children first, so a group sees its children's sizes. The node is copied: a layout call may
// change the object's components, which rebuilds its cache entry.
void CalculateInputs(Transform* t, int axis) {
  if (!t->gameObject()->activeInHierarchy()) return;
  for (int i = 0; i < t->childCount(); ++i) CalculateInputs(t->GetChild(i), axis);
  const UINode node = UINodeCache::Get(t->gameObject());
  for (int i = 0; i < node.elementCount; ++i) {
    Component* c = node.elementOwners[i];
    ILayoutElement* e = node.elements[i];
    // Checked right before each call, because an earlier call in this loop may have disabled the
    // component or its object.
    if (!Live(c)) continue;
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
  if (!t->gameObject()->activeInHierarchy()) return;
  const UINode node = UINodeCache::Get(t->gameObject());
  // Pass 0 runs the self controllers, so a ContentSizeFitter has resized the rectangle before a
  // group on the same object shares it out in pass 1.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < node.controllerCount; ++i) {
      Component* c = node.controllerOwners[i];
      ILayoutController* l = node.controllers[i];
      if (!Live(c) || l->isSelfController() != (pass == 0)) continue;
      Lifecycle::Guard(c, [&] {
        if (axis == 0) {
          l->SetLayoutHorizontal();
        } else {
          l->SetLayoutVertical();
        }
      });
    }
  }
  // Children come last because the controllers above may have just set their rectangles.
  for (int i = 0; i < t->childCount(); ++i) SetLayouts(t->GetChild(i), axis);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (root == nullptr) return;
  Transform* t = root->transform();
  // This pass must come first: layout groups collect their children during it, and the three later
  // passes reuse that list.
  CalculateInputs(t, 0);
  SetLayouts(t, 0);
  CalculateInputs(t, 1);
  SetLayouts(t, 1);
}

}  // namespace Engine
