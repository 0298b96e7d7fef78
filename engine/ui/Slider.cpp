/*
 * Keeps a value within two limits and mirrors it in the anchors of the fill and handle rectangles.
 * Pointer input becomes a fraction of the track in UpdateDrag, then a value in
 * set_normalizedValue, and ends in Set, the one place that changes the stored value and raises the
 * event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Slider::set_fillRect(RectTransform* r) {
  fill_.reset(r);
  UpdateVisuals();
}
void Slider::set_handleRect(RectTransform* r) {
  handle_.reset(r);
  UpdateVisuals();
}
void Slider::set_direction(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}
void Slider::set_minValue(float v) {
  min_ = v;
  // Fits the stored value to the new limit: with value 0.8, lowering the maximum to 0.5 stores 0.5
  // and notifies listeners. Changing the minimum or whole-number mode works the same way.
  Set(value_, true);
  UpdateVisuals();
}
void Slider::set_maxValue(float v) {
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::set_wholeNumbers(bool w) {
  whole_ = w;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::value() const {
  return whole_ ? std::round(value_) : value_;
}
void Slider::set_value(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero below. Swapped limits still work: min 10, max 0 and value 7
  // give -3 / -10 = 0.3.
  if (min_ == max_) return 0.0f;
  return std::clamp((value() - min_) / (max_ - min_), 0.0f, 1.0f);
}
void Slider::set_normalizedValue(float v) {
  set_value(min_ + (max_ - min_) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::Set(float v, bool notify) {
  if (!std::isfinite(v)) return;
  // std::clamp needs its bounds in order, so the limits are sorted for a minimum above the
  // maximum.
  float clamped = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (whole_) clamped = std::round(clamped);
  if (clamped == value_) {
    UpdateVisuals();
    return;
  }
  value_ = clamped;
  // Done before the event, so a listener finds the value and the anchors already up to date.
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

int Slider::axis() const {
  return (direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft) ? 0 : 1;
}
bool Slider::reversed() const {
  return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int a = axis();
  if (RectTransform* f = fill_.get()) {
    Vector2 aMin = f->anchorMin(), aMax = f->anchorMax();
    // With n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed. The other axis keeps its
    // anchors.
    aMin[a] = reversed() ? 1.0f - n : 0.0f;
    aMax[a] = reversed() ? 1.0f : n;
    if (aMin != f->anchorMin()) f->set_anchorMin(aMin);
    if (aMax != f->anchorMax()) f->set_anchorMax(aMax);
  }
  if (RectTransform* h = handle_.get()) {
    Vector2 aMin = h->anchorMin(), aMax = h->anchorMax();
    aMin[a] = aMax[a] = reversed() ? 1.0f - n : n;
    if (aMin != h->anchorMin()) h->set_anchorMin(aMin);
    if (aMax != h->anchorMax()) h->set_anchorMax(aMax);
  }
}

RectTransform* Slider::Track() const {
  // The handle's parent takes precedence, then the fill's; with neither, the slider's own
  // rectangle serves as the track.
  if (RectTransform* h = handle_.get(); h && h->parentRectTransform()) return h->parentRectTransform();
  if (RectTransform* f = fill_.get(); f && f->parentRectTransform()) return f->parentRectTransform();
  return RectTransform::Of(gameObject());
}

void Slider::UpdateDrag(const Vector2& screenPoint) {
  RectTransform* track = Track();
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(track, screenPoint, local)) return;
  const Rect r = track->rect();
  const int a = axis();
  const float size = r.size()[a];
  if (size <= 0.0f) return;
  // A track from -100 with size 200 and a local point of 50 gives 150 / 200 = 0.75, or 0.25 when
  // reversed. Points past the ends are clamped.
  float n = std::clamp((local[a] - r.min()[a]) / size, 0.0f, 1.0f);
  if (reversed()) n = 1.0f - n;
  set_normalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != InputButton::Left || !IsInteractable()) return;
  UpdateDrag(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsInteractable()) return;
  UpdateDrag(e.position);
}

}  // namespace Engine
