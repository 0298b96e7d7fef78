#pragma once
// Pointer events and the interfaces components implement to receive them. A handler is the
// first object, from the one under the pointer up through its parents, with an enabled
// component implementing the interface; every such component on that object is called.
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace Engine {

class GameObject;

struct RaycastResult {
  Ref<GameObject> gameObject;
  float distance = 0.0f;  // 0 for UI; along the ray for world hits
  Vector2 screenPosition{0.0f};
  Vector3 worldPosition{0.0f};
  bool isUI = false;
  int sortingOrder = 0;
  int depth = 0;  // draw order inside the canvas order; higher is in front
  bool isValid() const { return gameObject.get() != nullptr; }
  void Clear() { *this = RaycastResult(); }
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
  Vector2 position{0.0f};
  Vector2 delta{0.0f};
  Vector2 pressPosition{0.0f};
  Vector2 scrollDelta{0.0f};
  InputButton button = InputButton::Left;
  int clickCount = 0;
  float clickTime = 0.0f;  // unscaled time of the last click
  bool dragging = false;
  bool useDragThreshold = true;
  bool eligibleForClick = false;
  Ref<GameObject> pointerEnter;     // the handler-less object under the pointer the enters went to
  Ref<GameObject> pointerPress;     // the object that took the press
  Ref<GameObject> rawPointerPress;  // what was hit at the press
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool used = false;
  void Use() { used = true; }
};

class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};

class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnScroll(PointerEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSelect() = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDeselect() = 0;
};

}  // namespace Engine
