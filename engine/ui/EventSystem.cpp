/*
 * Turns one pointer sample per frame into handler calls on game objects. Process refreshes the
 * layout, hit-tests the pointer position, and then handles press or release, hover, drag and
 * scroll in that order. The steps share data_, which is also what handlers receive, so a handler
 * can steer later steps by changing it. Objects are held through Ref and read again after
 * callbacks, because a handler may destroy them. Enabled systems and world raycasters live in
 * static lists shared by all instances.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/WorldRaycaster.h"

namespace Engine {
namespace {

// Enabled systems in the order they were enabled. The front one is current; when it is disabled,
// the next takes over.
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> list;
  return list;
}

struct WorldList {
  IWorldRaycaster* items[EventSystem::kMaxWorldRaycasters] = {};
  int count = 0;
};
WorldList& World() {
  static WorldList w;
  return w;
}

// The clip rectangle includes its edges. The graphic's own Raycast comes last, after the flags and
// the clip have passed.
bool Hit(const UIElement& e, const Vector2& point) {
  const Graphic* graphic = e.graphic.get();
  if (graphic == nullptr || !e.blocksRaycasts || !graphic->raycastTarget) return false;
  if (e.clipped &&
      !(point.x >= e.clip.xMin() && point.x <= e.clip.xMax() && point.y >= e.clip.yMin() && point.y <= e.clip.yMax()))
    return false;
  return graphic->Raycast(point);
}

// Walks up from `a` and returns the first ancestor that also holds `b`; null when either is null
// or they share none.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  for (Transform* t = a->transform(); t != nullptr; t = t->parent())
    if (b->transform()->IsChildOf(t)) return t->gameObject();
  return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
  return Systems().empty() ? nullptr : Systems().front();
}

void EventSystem::ProcessCurrent() {
  if (EventSystem* es = current()) {
    es->Process();
  } else {
    UISystem::Refresh();  // layouts stay current without an event system too
  }
}

void EventSystem::OnComponentEnabled() {
  Behaviour::OnComponentEnabled();
  Systems().push_back(this);
}

void EventSystem::OnComponentDisabled() {
  Behaviour::OnComponentDisabled();
  auto& list = Systems();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

IPointerSource* EventSystem::pointerSource() const {
  return pointer_ ? pointer_ : DefaultPointerSource();
}
ITextInputSource* EventSystem::textInputSource() const {
  return text_ ? text_ : DefaultTextInputSource();
}

bool EventSystem::AddWorldRaycaster(IWorldRaycaster* raycaster) {
  WorldList& w = World();
  if (raycaster == nullptr) return false;
  for (int i = 0; i < w.count; ++i)
    if (w.items[i] == raycaster) return true;
  if (w.count >= kMaxWorldRaycasters) {
    Debug::LogWarning("EventSystem: too many world raycasters");
    return false;
  }
  w.items[w.count++] = raycaster;
  return true;
}

void EventSystem::RemoveWorldRaycaster(IWorldRaycaster* raycaster) {
  WorldList& w = World();
  for (int i = 0; i < w.count; ++i) {
    if (w.items[i] == raycaster) {
      // Shifting down keeps the registration order, which decides ties in Raycast.
      for (int j = i + 1; j < w.count; ++j) w.items[j - 1] = w.items[j];
      --w.count;
      return;
    }
  }
}

void EventSystem::RaycastAll(const Vector2& point, std::vector<RaycastResult>& results) {
  results.clear();
  const auto& elements = UISystem::elements();
  // Elements are stored back to front, so the walk runs backwards; testing before the decrement
  // keeps the unsigned index from wrapping at 0.
  for (std::size_t i = elements.size(); i-- > 0;) {
    const UIElement& e = elements[i];
    if (!Hit(e, point)) continue;
    RaycastResult r;
    r.gameObject.reset(e.graphic->gameObject());
    r.screenPosition = point;
    r.worldPosition = Vector3(point, 0.0f);
    r.isUI = true;
    r.sortingOrder = e.sortingOrder;
    r.depth = e.depth;
    results.push_back(r);
  }
}

void EventSystem::Raycast(const Vector2& point, RaycastResult& out) {
  out.Clear();
  out.screenPosition = point;
  const auto& elements = UISystem::elements();
  for (std::size_t i = elements.size(); i-- > 0;) {
    const UIElement& e = elements[i];
    if (!Hit(e, point)) continue;
    out.gameObject.reset(e.graphic->gameObject());
    out.worldPosition = Vector3(point, 0.0f);
    out.isUI = true;
    out.sortingOrder = e.sortingOrder;
    out.depth = e.depth;
    // The front-most UI hit ends the search, so world objects behind it are not asked.
    return;
  }
  // Nothing of the UI is in the way: the nearest world object.
  WorldList& w = World();
  float best = 0.0f;
  for (int i = 0; i < w.count; ++i) {
    WorldHit hit;
    if (!w.items[i]->RaycastWorld(point, hit) || hit.gameObject == nullptr) continue;
    // The first hit is taken whatever its distance, since `best` starts at 0. Hits at 7, 4 and 4
    // pick the first one at 4, because an equal distance does not replace it.
    if (!out.isValid() || hit.distance < best) {
      best = hit.distance;
      out.gameObject.reset(hit.gameObject);
      out.distance = hit.distance;
      out.worldPosition = hit.point;
    }
  }
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  GameObject* old = selected_.get();
  if (old == go) return;
  // Stored before the callbacks, so a deselect handler already sees the new selection. If that
  // handler selects something else, the check below skips the outdated OnSelect.
  selected_.reset(go);
  if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (go && selected_.get() == go) ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::HandleEnterExit(GameObject* target) {
  GameObject* entered = data_.pointerEnter.get();
  // With no target, or when the last entered object is gone, there is no path to walk up, so the
  // recorded hovered_ objects get the exits instead.
  if (target == nullptr || entered == nullptr) {
    for (auto& ref : hovered_)
      if (GameObject* h = ref.get())
        ExecuteEvents::Execute<IPointerExitHandler>(h, [&](IPointerExitHandler& x) { x.OnPointerExit(data_); });
    hovered_.clear();
    data_.pointerEnter.reset();
    if (target == nullptr) return;
    entered = nullptr;
  }
  if (entered == target) return;
  // Objects from the common root up stay hovered and get no event: moving from Panel/A to Panel/B
  // exits A and enters B, but leaves Panel alone. A null root makes the walks run to the top of
  // the hierarchy.
  GameObject* root = CommonRoot(entered, target);
  if (entered != nullptr) {
    for (Transform* t = entered->transform(); t != nullptr && t->gameObject() != root; t = t->parent()) {
      GameObject* go = t->gameObject();
      ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& x) { x.OnPointerExit(data_); });
      hovered_.erase(std::remove_if(hovered_.begin(), hovered_.end(),
                                    [go](const Ref<GameObject>& r) { return r.get() == go || r.get() == nullptr; }),
                     hovered_.end());
    }
  }
  data_.pointerEnter.reset(target);
  for (Transform* t = target->transform(); t != nullptr && t->gameObject() != root; t = t->parent()) {
    GameObject* go = t->gameObject();
    ExecuteEvents::Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data_); });
    if (hovered_.size() < 64) hovered_.emplace_back(go);
  }
}

void EventSystem::ProcessPress(GameObject* over) {
  data_.eligibleForClick = true;
  // Zero movement makes ProcessDrag return early in the frame of the press.
  data_.delta = Vector2(0.0f);
  data_.dragging = false;
  // Set before the potential-drag event below, whose handler may turn it off to start dragging at
  // the first movement.
  data_.useDragThreshold = true;
  data_.pressPosition = data_.position;
  data_.pointerPressRaycast = data_.pointerCurrentRaycast;

  // Pressing anything that would not take the selection clears it.
  if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != selected_.get()) SetSelectedGameObject(nullptr);

  GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      over, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
  // An object that handles only clicks still counts as pressed, or ProcessRelease could not match
  // it.
  if (pressed == nullptr) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);

  const float now = Time::unscaledTime();
  if (pressed != nullptr && pressed == data_.lastPress.get()) {
    // Timed from the previous press, not the first: with 0.3 s, presses at 10.0, 10.2 and 10.6 on
    // one object count 1, 2, 1.
    data_.clickCount = (now - data_.clickTime < doubleClickTime) ? data_.clickCount + 1 : 1;
  } else {
    data_.clickCount = 1;
  }
  data_.clickTime = now;
  data_.pointerPress.reset(pressed);
  data_.rawPointerPress.reset(over);

  // Looked up separately from the press, so a parent can be dragged while its child is pressed.
  data_.pointerDrag.reset(ExecuteEvents::GetEventHandler<IDragHandler>(over));
  if (GameObject* drag = data_.pointerDrag.get()) {
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data_); });
  }
}

// Sends up, then click or drop, then end-drag. A click needs the pressed object to be the click
// handler found under the pointer now.
void EventSystem::ProcessRelease(GameObject* over) {
  GameObject* pressed = data_.pointerPress.get();
  if (pressed) ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
  GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  pressed = data_.pointerPress.get();  // an up handler may have destroyed it
  if (pressed != nullptr && pressed == upHandler && data_.eligibleForClick) {
    ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
  } else if (data_.pointerDrag.get() && data_.dragging) {
    // pointerDrag is still set here, so a drop handler can read what is being dropped.
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(data_); });
  }
  data_.eligibleForClick = false;
  // Kept for ProcessPress, which compares the next press with it to count clicks.
  data_.lastPress.reset(pressed);
  data_.pointerPress.reset();
  data_.rawPointerPress.reset();
  if (GameObject* drag = data_.pointerDrag.get(); drag && data_.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
  data_.dragging = false;
  data_.pointerDrag.reset();
  if (over != data_.pointerEnter.get()) {
    // Clears the hover fully before entering anew, so shared parents also get an exit and an
    // enter.
    HandleEnterExit(nullptr);
    HandleEnterExit(over);
  }
}

void EventSystem::ProcessDrag() {
  GameObject* drag = data_.pointerDrag.get();
  if (drag == nullptr || data_.delta == Vector2(0.0f)) return;
  if (!data_.dragging) {
    const Vector2 d = data_.position - data_.pressPosition;
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Squares avoid a root. With a threshold of 10, a move of (6, 8) from the press point gives
    // 100 and starts the drag; (6, 7) gives 85 and does not.
    if (!data_.useDragThreshold || d.x * d.x + d.y * d.y >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
      data_.dragging = true;
    }
  }
  // The begin handler may have destroyed the dragged object, so the reference is read again.
  if (!data_.dragging || data_.pointerDrag.get() == nullptr) return;
  // Dragging takes the gesture: whatever was pressed is released without a click.
  if (GameObject* pressed = data_.pointerPress.get(); pressed != data_.pointerDrag.get()) {
    if (pressed)
      ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    // Skipped when the pressed object is also the dragged one, which can therefore still be
    // clicked on release.
    data_.eligibleForClick = false;
    data_.pointerPress.reset();
    data_.rawPointerPress.reset();
  }
  if (GameObject* d = data_.pointerDrag.get())
    ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::Process() {
  // Must come first: the hit test reads the element list this refresh prepares.
  UISystem::Refresh();
  IPointerSource* source = pointerSource();
  if (source == nullptr) return;
  const PointerSample s = source->Read();
  if (!s.present) {
    // The pointer vanished while pressed: releasing over nothing sends up and end-drag, but cannot
    // match a click.
    if (wasPressed_) ProcessRelease(nullptr);
    wasPressed_ = false;
    HandleEnterExit(nullptr);
    overUI_ = false;
    hadPosition_ = false;
    return;
  }
  // Taken before the position is overwritten; the first sample after an absence gives zero rather
  // than a jump.
  data_.delta = hadPosition_ ? s.position - data_.position : Vector2(0.0f);
  data_.position = s.position;
  data_.scrollDelta = s.scroll;
  data_.button = InputButton::Left;
  hadPosition_ = true;
  Raycast(s.position, data_.pointerCurrentRaycast);
  overUI_ = data_.pointerCurrentRaycast.isUI && data_.pointerCurrentRaycast.isValid();
  GameObject* over = data_.pointerCurrentRaycast.gameObject.get();

  // Compared with the last frame, so holding the button sends one press and letting go one
  // release.
  if (s.pressed && !wasPressed_) ProcessPress(over);
  if (!s.pressed && wasPressed_) ProcessRelease(over);
  wasPressed_ = s.pressed;
  HandleEnterExit(over);
  if (s.pressed) ProcessDrag();
  if (s.scroll != Vector2(0.0f))
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(data_); });
}

}  // namespace Engine
