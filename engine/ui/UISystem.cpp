/*
 * Builds the flat list of drawn graphics that rendering and hit tests read. Refresh sizes and lays
 * out the root canvases, then Collect walks each hierarchy from parent to child, handing down
 * sorting, alpha, blocking and clip values and appending one element per enabled graphic. A final
 * sort puts the list in draw order. All of it works on one shared State, so the list behind
 * elements() changes with the next Refresh.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UINodeCache.h"

namespace Engine {
namespace {

struct State {
  // Kept between passes, so clear() and assign() can reuse the storage instead of allocating every
  // frame.
  std::vector<UIElement> elements;
  std::vector<Canvas*> roots;
  int overrideW = 0, overrideH = 0;
  int depth = 0;
  // Outlasts a Refresh and is lowered by Reset, so a scene that stays over the limit warns once
  // and not every frame.
  bool overflowLogged = false;
};

State& S() {
  static State s;
  return s;
}

struct Inherited {
  Canvas* canvas;
  int sortingOrder;
  float alpha;
  bool blocks;
  bool clipped;
  Rect clip;
};

// Disjoint input gives an empty rectangle, not a negative size: x ranges 0 to 10 and 20 to 30 give
// x0 = 20 and x1 = 10, and the outer max lifts the right edge to 20.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

void Collect(Transform* t, Inherited in, bool isRoot) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  State& s = S();
  const UINode& node = UINodeCache::Get(go);
  // A nested canvas without its own sorting is passed over: its graphics stay with the canvas
  // above. The root counts even without that flag.
  if (Canvas* canvas = node.canvas; canvas && canvas->enabled() && (isRoot || canvas->overrideSorting())) {
    in.canvas = canvas;
    in.sortingOrder = canvas->sortingOrder();
  }
  if (CanvasGroup* group = node.group; group && group->enabled()) {
    // The parents' values are dropped before the group's own are applied: with 0.5 above and 0.8
    // here, alpha becomes 0.4, or 0.8 when parents are ignored.
    if (group->ignoreParentGroups) {
      in.alpha = 1.0f;
      in.blocks = true;
    }
    in.alpha *= group->alpha();
    in.blocks = in.blocks && group->blocksRaycasts;
  }
  if (RectMask2D* mask = node.mask; mask && mask->enabled() && node.rect) {
    const Rect r = node.rect->worldRect();
    in.clip = in.clipped ? Intersect(in.clip, r) : r;
    in.clipped = true;
  }
  Graphic* const* graphics = node.graphics;
  const int graphicCount = node.graphicCount;
  for (int i = 0; i < graphicCount; ++i) {
    if (!graphics[i]->enabled()) continue;
    if (s.elements.size() >= UISystem::kMaxElements) {
      if (!s.overflowLogged) Debug::LogWarning("UI: too many graphics; the rest are not drawn");
      s.overflowLogged = true;
      // Ends this node's loop only; the walk goes on, and later nodes stop here at their first
      // enabled graphic.
      break;
    }
    UIElement e;
    e.graphic = graphics[i];
    e.canvas = in.canvas;
    e.sortingOrder = in.sortingOrder;
    e.depth = s.depth++;
    e.alpha = in.alpha;
    e.blocksRaycasts = in.blocks;
    e.clipped = in.clipped;
    e.clip = in.clip;
    s.elements.push_back(e);
  }
  for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), in, false);
}

}  // namespace

void UISystem::Reset() {
  State& s = S();
  s.elements.clear();
  s.roots.clear();
  s.overrideW = s.overrideH = 0;
  s.overflowLogged = false;
}

void UISystem::SetScreenSizeOverride(int width, int height) {
  S().overrideW = width;
  S().overrideH = height;
}

void UISystem::ScreenSize(int& width, int& height) {
  const State& s = S();
  if (s.overrideW > 0 && s.overrideH > 0) {
    width = s.overrideW;
    height = s.overrideH;
    return;
  }
  width = Screen::width();
  height = Screen::height();
}

void UISystem::Refresh() {
  State& s = S();
  UINodeCache::Prune();
  int w = 0, h = 0;
  ScreenSize(w, h);
  // Copy: a layout callback may enable or disable canvases.
  s.roots.assign(Canvas::roots().begin(), Canvas::roots().end());
  // All roots are laid out before any is listed, so Collect reads mask rectangles after the layout
  // pass.
  for (Canvas* c : s.roots) {
    if (!c->isRootCanvas()) continue;
    c->UpdateRoot(w, h);
    LayoutRebuilder::ForceRebuildLayoutImmediate(c->rectTransform());
  }
  s.elements.clear();
  s.depth = 0;
  for (Canvas* c : s.roots) {
    // Asked again because a layout callback in the loop above may have changed the canvas.
    if (!c->isRootCanvas() || !c->isActiveAndEnabled()) continue;
    Inherited in{c, c->sortingOrder(), 1.0f, true, false, Rect()};
    // Groups above the root canvas still count.
    if (Transform* p = c->transform()->parent()) {
      const CanvasGroup::Effect e = CanvasGroup::Resolve(p->gameObject());
      in.alpha = e.alpha;
      in.blocks = e.blocksRaycasts;
    }
    Collect(c->transform(), in, true);
  }
  // std::sort with the depth as tie-break: stable in effect and, unlike stable_sort, no buffer.
  std::sort(s.elements.begin(), s.elements.end(), [](const UIElement& a, const UIElement& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.depth < b.depth;
  });
}

const std::vector<UIElement>& UISystem::elements() {
  return S().elements;
}

}  // namespace Engine
