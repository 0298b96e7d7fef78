#pragma once
// A scroll view: moves `content` inside `viewport` (this object's rectangle when unset) by
// dragging and by the wheel, clamped or elastic at the edges, with inertia after a drag.
// Normalised positions: 0 is the bottom (left), 1 the top (right).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  RectTransform* content() const { return content_.get(); }
  void set_content(RectTransform* r) { content_.reset(r); }
  RectTransform* viewport() const;
  void set_viewport(RectTransform* r) { viewport_.reset(r); }

  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  Event<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = Vector2(0.0f); }
  float verticalNormalizedPosition() const;
  void set_verticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() const;
  void set_horizontalNormalizedPosition(float v);
  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  // Content and view bounds in the viewport's space.
  Rect contentBounds() const;
  Rect viewBounds() const;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  Vector2 CalculateOffset(const Vector2& delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  float GetNormalized(int axis) const;
  void SetNormalized(float value, int axis);
  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  Vector2 velocity_{0.0f};
  Vector2 pointerStart_{0.0f};
  Vector2 contentStart_{0.0f};
  Vector2 previous_{0.0f};
  bool dragging_ = false;
  bool hasPrevious_ = false;
};

}  // namespace Engine
