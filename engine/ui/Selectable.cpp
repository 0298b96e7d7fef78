/*
 * Turns pointer and selection events into one state and fades the target graphic to that state's
 * colour. The handlers record flags, Refresh derives the state from them and starts a fade only
 * when it differs from the last one shown. Update repeats the check, which picks up changes that
 * arrive without an event here.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {

void Selectable::Awake() {
  if (!target_) target_.reset(GetComponent<Graphic>());
}

void Selectable::set_interactable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  if (!value) {
    // A press held while the widget is switched off is dropped, so switching it back on does not
    // show Pressed.
    down_ = false;
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
  }
  Refresh(false);
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::Resolve(gameObject()).interactable;
}

void Selectable::set_targetGraphic(Graphic* g) {
  target_.reset(g);
  // The new graphic has not been tinted yet; with an unchanged state Refresh would return early
  // and leave it so.
  shownOnce_ = false;
  Refresh(true);
}

// The order of the tests is the priority: a selected widget under the pointer reports Selected,
// not Highlighted, and Disabled hides every other flag.
SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (down_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (inside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Refresh(bool instant) {
  const SelectionState state = currentSelectionState();
  // Update comes through here repeatedly, so without this return it would request the same fade
  // again on each call.
  if (shownOnce_ && state == shown_) return;
  shown_ = state;
  shownOnce_ = true;
  Graphic* g = target_.get();
  if (transition != Transition::ColorTint || g == nullptr) return;
  Color c = colors.normalColor;
  switch (state) {
    case SelectionState::Normal:
      break;
    case SelectionState::Highlighted:
      c = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      c = colors.pressedColor;
      break;
    case SelectionState::Selected:
      c = colors.selectedColor;
      break;
    case SelectionState::Disabled:
      c = colors.disabledColor;
      break;
  }
  g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration);
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  if (IsInteractable()) Select();
  // Recorded even when not interactable; the state still reads Disabled, because that is tested
  // first.
  down_ = true;
  Refresh(false);
}
void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  down_ = false;
  Refresh(false);
}
void Selectable::OnPointerEnter(PointerEventData&) {
  inside_ = true;
  Refresh(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
  inside_ = false;
  Refresh(false);
}
void Selectable::OnSelect() {
  selected_ = true;
  Refresh(false);
}
void Selectable::OnDeselect() {
  selected_ = false;
  Refresh(false);
}

void Selectable::OnEnable() {
  shownOnce_ = false;
  Refresh(true);
}

void Selectable::OnDisable() {
  inside_ = down_ = selected_ = false;
  if (Graphic* g = target_.get()) g->CrossFadeColor(Color::white, 0.0f);
  shownOnce_ = false;
}

void Selectable::Update() {
  Refresh(false);
}

}  // namespace Engine
