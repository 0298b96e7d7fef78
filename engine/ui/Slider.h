#pragma once
// A slider: a value between min and max shown by a fill rectangle and a handle, set by pressing
// or dragging along its track (the fill's or the handle's parent rectangle).
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  RectTransform* fillRect() const { return fill_.get(); }
  void set_fillRect(RectTransform* r);
  RectTransform* handleRect() const { return handle_.get(); }
  void set_handleRect(RectTransform* r);
  SliderDirection direction() const { return direction_; }
  void set_direction(SliderDirection d);

  float minValue() const { return min_; }
  void set_minValue(float v);
  float maxValue() const { return max_; }
  void set_maxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void set_wholeNumbers(bool w);
  float value() const;
  void set_value(float v);  // clamped (and rounded for whole numbers); raises onValueChanged on change
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void set_normalizedValue(float v);
  Event<float> onValueChanged;

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const Vector2& screenPoint);
  RectTransform* Track() const;
  int axis() const;
  bool reversed() const;
  Ref<RectTransform> fill_;
  Ref<RectTransform> handle_;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  float min_ = 0.0f;
  float max_ = 1.0f;
  bool whole_ = false;
  float value_ = 0.0f;
};

}  // namespace Engine
