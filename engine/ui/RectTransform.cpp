/*
 * Turns anchors, pivot, offset and size into a local position on the Transform, and works out the
 * rectangle from the parent's. Setters first take in moves made directly on the Transform, then
 * store the new value and call Apply, which writes the position and repeats the work down the
 * child rectangles. A version counter tells rect() when its cached result is stale, so a change
 * that affects the size must raise it before Apply runs.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UINodeCache.h"

namespace Engine {

// Null gives null; otherwise the result is the existing component or a newly added one.
RectTransform* RectTransform::Of(GameObject* go) {
  if (go == nullptr) return nullptr;
  if (auto* rt = UINodeCache::Get(go).rect) return rt;
  return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRectTransform() const {
  Transform* p = transform()->parent();
  if (p == nullptr) return nullptr;
  // The cache holds only while the Transform's parent is the one it was filled for and the handle
  // still resolves. Reparenting or losing the parent's component leads to a fresh lookup.
  if (p == parentFor_) {
    if (RectTransform* cached = parentRect_.get()) return cached;
  }
  RectTransform* found = UINodeCache::Get(p->gameObject()).rect;
  parentRect_.reset(found);
  parentFor_ = found ? p : nullptr;  // a parent without one is asked again next time
  return found;
}

// Adds any outside move of the Transform to the anchored position. If (10, 20) was written and the
// Transform is now at (15, 20), the anchored position grows by (5, 0). Before the first Apply
// there is nothing to compare with, so it does nothing.
void RectTransform::SyncFromTransform() const {
  if (!hasWritten_) return;
  const Vector3& lp = transform()->localPosition();
  const Vector2 now(lp.x, lp.y);
  if (now != written_) {
    anchoredPosition_ += now - written_;
    written_ = now;
  }
}

Vector2 RectTransform::anchoredPosition() const {
  SyncFromTransform();
  return anchoredPosition_;
}

void RectTransform::Changed() {
  // Raised before Apply because the children ask for this rect() while being placed and would
  // otherwise get the old one.
  ++version_;
  Apply();
}

void RectTransform::set_anchorMin(const Vector2& v) {
  SyncFromTransform();
  anchorMin_ = v;
  Changed();
}
void RectTransform::set_anchorMax(const Vector2& v) {
  SyncFromTransform();
  anchorMax_ = v;
  Changed();
}
void RectTransform::set_pivot(const Vector2& v) {
  SyncFromTransform();
  pivot_ = v;
  Changed();
}
// No sync is needed because the old value is replaced, and no version bump because rect() does not
// depend on the position.
void RectTransform::set_anchoredPosition(const Vector2& v) {
  anchoredPosition_ = v;
  Apply();
}
void RectTransform::set_sizeDelta(const Vector2& v) {
  SyncFromTransform();
  sizeDelta_ = v;
  Changed();
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition() - sizeDelta_ * pivot_;
}
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (Vector2(1.0f) - pivot_);
}
void RectTransform::set_offsetMin(const Vector2& v) {
  // offsetMin() has already synced. Moving the lower-left corner must leave the upper-right one in
  // place: with size 100, pivot 0.5 and position 0, going from -50 to -30 gives size 80 and
  // position 10, so the other corner stays at 50.
  const Vector2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (Vector2(1.0f) - pivot_);
  Changed();
}
void RectTransform::set_offsetMax(const Vector2& v) {
  const Vector2 offset = v - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  Changed();
}

void RectTransform::Set(const Vector2& aMin, const Vector2& aMax, const Vector2& pivot, const Vector2& position,
                        const Vector2& size) {
  anchorMin_ = aMin;
  anchorMax_ = aMax;
  pivot_ = pivot;
  anchoredPosition_ = position;
  sizeDelta_ = size;
  Changed();
}

void RectTransform::Stretch() {
  Set(Vector2(0.0f), Vector2(1.0f), pivot_, Vector2(0.0f), Vector2(0.0f));
}

Rect RectTransform::parentRect() const {
  RectTransform* p = parentRectTransform();
  return p ? p->rect() : Rect();
}

Rect RectTransform::rect() const {
  const RectTransform* p = parentRectTransform();
  const unsigned parentVersion = p ? p->version_ : 0;
  // version_ starts at 1 and rectVersion_ at 0, so the first call always computes. Only the direct
  // parent's version is compared; changes higher up arrive because Apply raises the version of
  // each child rectangle it visits.
  if (rectVersion_ == version_ && rectParent_ == p && rectParentVersion_ == parentVersion) return rectCache_;
  const Rect pr = p ? p->rect() : Rect();
  // A parent 800 wide with anchors 0 to 1 and a sizeDelta of -40 gives 760, and a pivot of 0.5
  // then puts the left edge at -380.
  const Vector2 size = pr.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  rectCache_ = Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
  rectVersion_ = version_;
  rectParent_ = p;
  rectParentVersion_ = parentVersion;
  return rectCache_;
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  SyncFromTransform();
  const int a = static_cast<int>(axis);
  const Vector2 parentSize = parentRect().size();
  // The inverse of the size formula in rect(): for a width of 300 in a parent of 800 with anchors
  // 0 to 0.5, sizeDelta becomes 300 - 400 = -100.
  sizeDelta_[a] = size - parentSize[a] * (anchorMax_[a] - anchorMin_[a]);
  Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  SyncFromTransform();
  const int axis = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
  const bool end = edge == RectEdge::Top || edge == RectEdge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  anchorMin_[axis] = anchor;
  anchorMax_[axis] = anchor;
  sizeDelta_[axis] = size;
  // The position is that of the pivot, not the edge: inset 10 from the right with size 100 and
  // pivot 0.5 gives -60.
  anchoredPosition_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
  Changed();
}

void RectTransform::SetInsetFromParentEdge(RectEdge edge, float inset) {
  const int axis = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
  SetInsetAndSizeFromParentEdge(edge, inset, sizeDelta_[axis]);
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  const Rect r = rect();
  corners[0] = Vector3(r.xMin(), r.yMin(), 0.0f);
  corners[1] = Vector3(r.xMin(), r.yMax(), 0.0f);
  corners[2] = Vector3(r.xMax(), r.yMax(), 0.0f);
  corners[3] = Vector3(r.xMax(), r.yMin(), 0.0f);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  GetLocalCorners(corners);
  Transform* t = transform();
  for (int i = 0; i < 4; ++i) corners[i] = t->TransformPoint(corners[i]);
}

Rect RectTransform::worldRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  // A rotated rectangle can have its extremes at any corner, so all four are compared.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::fmin(x0, c[i].x);
    x1 = std::fmax(x1, c[i].x);
    y0 = std::fmin(y0, c[i].y);
    y1 = std::fmax(y1, c[i].y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

void RectTransform::Apply() {
  RectTransform* p = parentRectTransform();
  Vector2 place = anchoredPosition_;
  if (p != nullptr) {
    const Rect pr = p->rect();
    const Vector2 aMin = pr.min() + pr.size() * anchorMin_;
    const Vector2 aMax = pr.min() + pr.size() * anchorMax_;
    place += aMin + (aMax - aMin) * pivot_;
  }
  Transform* t = transform();
  const Vector3& lp = t->localPosition();
  if (lp.x != place.x || lp.y != place.y) t->set_localPosition(Vector3(place.x, place.y, lp.z));
  // Remembering what was written keeps the next sync from taking this write for an outside move.
  written_ = place;
  hasWritten_ = true;
  // Children hang off this rectangle; the count is read each step in case a child goes.
  for (int i = 0; i < t->childCount(); ++i) {
    if (auto* child = UINodeCache::Get(t->GetChild(i)->gameObject()).rect) {
      // The child's own outside move must be read before its Apply overwrites the position. The
      // descent stops at a child without a RectTransform.
      child->SyncFromTransform();
      ++child->version_;
      child->Apply();
    }
  }
}

namespace RectTransformUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint, Vector2& local) {
  if (rect == nullptr) return false;
  const Matrix4x4& m = rect->transform()->localToWorldMatrix();
  // Solve on the rectangle's plane (z = 0 locally) along the screen's view axis (world z).
  const Vector3 origin(m[3]);
  const Vector3 ax(m[0]), ay(m[1]);
  // Cramer's rule on the x and y parts of the two local axes. At scale 2 without rotation det is
  // 4, and a dx of 10 gives local x 10 * 2 / 4 = 5. A det near zero means the rectangle is edge-on
  // or has no scale.
  const float det = ax.x * ay.y - ax.y * ay.x;
  if (std::fabs(det) < 1e-12f) return false;
  const float dx = screenPoint.x - origin.x, dy = screenPoint.y - origin.y;
  local.x = (dx * ay.y - dy * ay.x) / det;
  local.y = (ax.x * dy - ax.y * dx) / det;
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
  const Rect r = rect->rect();
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace RectTransformUtility
}  // namespace Engine
