/*
 * Turns left clicks into button presses and toggle changes, and lets a group switch its other
 * toggles off when one goes on. A toggle's own change goes through Set, which updates the state
 * and the graphic, has the group turn the others off through NotifyOn, and raises the event last.
 * Toggle and group refer to each other, so set_group and OnDestroy also update the group's list.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  Press();
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Toggle::set_graphic(Graphic* g) {
  graphic_.reset(g);
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.get()) g->set_enabled(isOn_);
}

void Toggle::set_isOn(bool value) {
  Set(value, true);
}
void Toggle::SetIsOnWithoutNotify(bool value) {
  Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  // In a group that forbids switching off, the one that is on stays on.
  if (!value && group_ && !group_->allowSwitchOff && group_->AnyTogglesOn() && isActiveAndEnabled()) {
    bool otherOn = false;
    for (auto& t : group_->toggles_)
      if (t.get() && t.get() != this && t->isOn_) otherOn = true;
    if (!otherOn) return;
  }
  isOn_ = value;
  ShowGraphic();
  // Runs before this toggle's own event, so its listeners find the group's other toggles already
  // switched off.
  if (value && group_) group_->NotifyOn(this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::set_group(ToggleGroup* g) {
  if (group_.get() == g) return;
  if (ToggleGroup* old = group_.get()) old->Unregister(this);
  group_.reset(g);
  if (g) {
    g->Register(this);
    // A toggle that joins while on takes over: the others in the group go off and raise their
    // events.
    if (isOn_) g->NotifyOn(this, true);
  }
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  set_isOn(!isOn_);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

void ToggleGroup::Register(Toggle* t) {
  if (toggles_.size() >= 256) {
    Debug::LogWarning("ToggleGroup: too many toggles", this);
    return;
  }
  toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  // Also sweeps out references whose toggle is gone.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [t](const Ref<Toggle>& r) { return r.get() == t || r.get() == nullptr; }),
                 toggles_.end());
}

bool ToggleGroup::AnyTogglesOn() const {
  for (const auto& t : toggles_)
    if (t.get() && t->isOn()) return true;
  return false;
}

void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
  for (auto& ref : toggles_) {
    Toggle* t = ref.get();
    if (t == nullptr || t == on || !t->isOn_) continue;
    t->isOn_ = false;
    t->ShowGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool keep = allowSwitchOff;
  // Lifted for the loop, since Set would otherwise refuse to switch off the last active toggle
  // that is on. The previous value is put back afterwards.
  allowSwitchOff = true;
  for (auto& ref : toggles_)
    if (Toggle* t = ref.get()) t->Set(false, notify);
  allowSwitchOff = keep;
}

}  // namespace Engine
