/*
 * Moves a content rectangle behind a viewport by drag, wheel, normalized position and leftover
 * velocity. Bounds are compared in the viewport's local space, and CalculateOffset gives the
 * correction that brings the content back to the edges. Drag and wheel handlers move the content
 * at once, while LateUpdate does the spring and coasting and, during a drag, measures the velocity
 * to coast with afterwards. Position changes raise onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Falls back to this object's own rectangle, adding a RectTransform if it has none.
RectTransform* ScrollRect::viewport() const {
  RectTransform* v = viewport_.get();
  return v ? v : RectTransform::Of(gameObject());
}

Rect ScrollRect::viewBounds() const {
  return viewport()->rect();
}

Rect ScrollRect::contentBounds() const {
  RectTransform* c = content_.get();
  if (c == nullptr) return Rect();
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Transform* view = viewport()->transform();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vector3& w : corners) {
    const Vector3 p = view->InverseTransformPoint(w);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  // Content smaller than the view keeps its pivot's side, as the view would see it.
  Rect b = Rect::MinMaxRect(x0, y0, x1, y1);
  const Rect v = viewBounds();
  const Vector2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a) {
    // Padding small content to the view's size lets the edge tests treat it like content that just
    // fits. With a view 300 high, content 200 high and pivot y 1, the extra 100 goes below and the
    // top stays put.
    const float excess = v.size()[a] - b.size()[a];
    if (excess > 0.0f) {
      if (a == 0) {
        b.x -= excess * pivot.x;
        b.width += excess;
      } else {
        b.y -= excess * pivot.y;
        b.height += excess;
      }
    }
  }
  return b;
}

// Returns the shift to add after moving the content by delta. With the view at 0 to 300 and the
// content at 0 to 500, a delta of 20 opens a gap on the left, so the offset is -20. Axes that do
// not scroll stay at zero.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
  Vector2 offset(0.0f);
  if (movementType == MovementType::Unrestricted || content_.get() == nullptr) return offset;
  const Rect c = contentBounds();
  const Rect v = viewBounds();
  Vector2 min = c.min(), max = c.max();
  if (horizontal) {
    min.x += delta.x;
    max.x += delta.x;
    if (min.x > v.xMin()) {
      offset.x = v.xMin() - min.x;
    } else if (max.x < v.xMax()) {
      offset.x = v.xMax() - max.x;
    }
  }
  if (vertical) {
    min.y += delta.y;
    max.y += delta.y;
    if (max.y < v.yMax()) {
      offset.y = v.yMax() - max.y;
    } else if (min.y > v.yMin()) {
      offset.y = v.yMin() - min.y;
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content_.get();
  if (c == nullptr) return;
  const Vector2 current = c->anchoredPosition();
  // A locked axis keeps its current value, and listeners hear only of a real change.
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position != current) {
    c->set_anchoredPosition(position);
    onValueChanged.Invoke(normalizedPosition());
  }
}

float ScrollRect::GetNormalized(int axis) const {
  const Rect c = contentBounds();
  const Rect v = viewBounds();
  const float cs = c.size()[axis], vs = v.size()[axis];
  // Nothing is hidden on this axis, so the division below would have no usable divisor; the answer
  // is just one end or the other.
  if (cs <= vs) return v.min()[axis] > c.min()[axis] ? 1.0f : 0.0f;
  // Content 500 long starting at -50 in a view from 0 to 300 gives 50 / 200 = 0.25.
  return (v.min()[axis] - c.min()[axis]) / (cs - vs);
}

void ScrollRect::SetNormalized(float value, int axis) {
  RectTransform* c = content_.get();
  if (c == nullptr || !std::isfinite(value)) return;
  const Rect cb = contentBounds();
  const Rect vb = viewBounds();
  const float hidden = cb.size()[axis] - vb.size()[axis];
  // Reverses GetNormalized: 0.25 with 200 hidden puts the content's start at -50. The content then
  // moves by the difference from its present start.
  const float contentMin = vb.min()[axis] - value * hidden;
  Vector2 position = c->anchoredPosition();
  const float next = position[axis] + contentMin - cb.min()[axis];
  if (std::fabs(next - position[axis]) > 0.01f) {
    position[axis] = next;
    c->set_anchoredPosition(position);
    // Stops coasting on this axis, which would otherwise carry the content away from the place
    // just set.
    velocity_[axis] = 0.0f;
    onValueChanged.Invoke(normalizedPosition());
  }
}

float ScrollRect::verticalNormalizedPosition() const {
  return GetNormalized(1);
}
void ScrollRect::set_verticalNormalizedPosition(float v) {
  SetNormalized(v, 1);
}
float ScrollRect::horizontalNormalizedPosition() const {
  return GetNormalized(0);
}
void ScrollRect::set_horizontalNormalizedPosition(float v) {
  SetNormalized(v, 0);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  // Pressing on content that is still coasting stops it, even if no drag follows.
  if (e.button == InputButton::Left) velocity_ = Vector2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !isActiveAndEnabled() || content_.get() == nullptr) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport(), e.position, local)) return;
  pointerStart_ = local;
  contentStart_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != InputButton::Left || content_.get() == nullptr) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport(), e.position, local)) return;
  // Measured from where the drag began, not from the last event, so corrections at the edge do not
  // build up and the content meets the pointer again on the way back.
  Vector2 position = contentStart_ + (local - pointerStart_);
  const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  if (movementType == MovementType::Clamped) {
    position += offset;
  } else if (movementType == MovementType::Elastic) {
    // Past the edge the content follows the pointer less and less (rubber band).
    const Vector2 viewSize = viewBounds().size();
    for (int a = 0; a < 2; ++a) {
      if (offset[a] == 0.0f || viewSize[a] <= 0.0f) continue;
      const float over = -offset[a];
      // The overshoot approaches the view size but never reaches it: pulled 100 past the edge of a
      // view 300 long, the content moves about 46.
      const float rubber = (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize[a] + 1.0f)) * viewSize[a];
      position[a] = position[a] + offset[a] + (over < 0.0f ? -rubber : rubber);
    }
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button == InputButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || content_.get() == nullptr) return;
  Vector2 delta = e.scrollDelta;
  delta.y *= -1.0f;  // wheel up shows what is above
  if (vertical && !horizontal) {
    // With one scrolling axis the stronger wheel direction drives it, so a sideways wheel can
    // still scroll a vertical list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0.0f;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0.0f;
  }
  Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity;
  // Elastic content is also held at the edge here; the rubber band belongs to dragging.
  if (movementType == MovementType::Clamped || movementType == MovementType::Elastic)
    position += CalculateOffset(position - content_->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.get();
  if (c == nullptr) return;
  const float dt = Time::unscaledDeltaTime();
  // dt divides the drag movement further down, so a frame without time must leave early.
  if (dt <= 0.0f) return;
  const Vector2 offset = CalculateOffset(Vector2(0.0f));
  if (!dragging_ && (offset != Vector2(0.0f) || velocity_ != Vector2(0.0f))) {
    Vector2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
        float speed = velocity_[a];
        const float smooth = std::max(elasticity, 0.0001f);
        // SmoothDamp updates speed in place, so the spring starts from the coasting velocity and
        // carries it over to the next frame.
        position[a] = Mathf::SmoothDamp(position[a], position[a] + offset[a], speed, smooth, Mathf::kInfinity, dt);
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
        velocity_[a] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: a rate of 0.25
        // leaves a quarter of the speed after one second, whether in one step or in two halves of
        // 0.5 each.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0.0f;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Checked again because coasting may have passed the edge within this step.
      const Vector2 o = CalculateOffset(position - c->anchoredPosition());
      position += o;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && hasPrevious_) {
    const Vector2 v = (c->anchoredPosition() - previous_) / dt;
    // Blends towards the newest speed to even out jerky pointer input: a dt of 0.02 takes 20
    // percent of the difference, and 0.1 or more takes it all.
    velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10.0f);
  }
  // Stored after the moves above and also outside drags, so the first frame of a drag has a recent
  // position to measure from.
  previous_ = c->anchoredPosition();
  hasPrevious_ = true;
}

void ScrollRect::OnDisable() {
  // Ends a drag in progress, so later drag events are ignored until a new OnBeginDrag.
  dragging_ = false;
  velocity_ = Vector2(0.0f);
}

}  // namespace Engine
