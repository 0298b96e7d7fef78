#include "src/hud/ButtonAbility.h"

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"

namespace Gameplay::UI {

using Vellumtide::TimeManagement::IUpdatable;
using Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates;
using Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates;

VELLUMTIDE_LIFETIME_TYPE(ButtonAbility, UIAbility);

ButtonAbility::~ButtonAbility() = default;

void ButtonAbility::Construct() {
  UIAbility::Construct();
  if (targetGraphic == nullptr) targetGraphic = GetComponent<Engine::Graphic>();
  if (targetGraphic != nullptr) startColor = targetGraphic->color();
}

void ButtonAbility::OnEnable() {
  UIAbility::OnEnable();
  EnableUpdates(this);
}

void ButtonAbility::OnDisable() {
  UIAbility::OnDisable();
  DisableUpdates(this);
  // A finger cannot be lifted from a button that is gone: let go of the press now, or a held
  // virtual button would stay down.
  if (isHold) {
    isHold = false;
    OnUp();
  }
}

void ButtonAbility::OnPointerDown(Engine::PointerEventData& /*eventData*/) {
  Press();
}
void ButtonAbility::OnPointerUp(Engine::PointerEventData& /*eventData*/) {
  Release();
}

void ButtonAbility::Press() {
  if (!interactable || !AcceptsPresses()) return;
  onClick.Invoke();
  holdTime = 0.0f;
  isHold = true;
  if (actionType == ActionType::Click || actionType == ActionType::Both) Action();
  OnDown();
}

void ButtonAbility::Release() {
  // A press ends with its release even when the button stopped taking presses meanwhile;
  // otherwise the hold (and a held virtual button) would outlive the finger.
  if (!interactable && !isHold) return;
  isHold = false;
  OnUp();
}

void ButtonAbility::Action() {
  onAction.Invoke();
}

void ButtonAbility::OnUpdate() {
  if (!interactable) {
    if (targetGraphic != nullptr) targetGraphic->set_color(startColor * disabledColor);
    return;
  }
  if (targetGraphic != nullptr) targetGraphic->set_color(startColor * (isHold ? pressedColor : normalColor));
  if (!isHold) return;
  if (actionType == ActionType::Hold || actionType == ActionType::Both) Action();
  holdTime += Engine::Time::unscaledDeltaTime();
  onHold.Invoke(holdTime);
}

}  // namespace Gameplay::UI
