/*
 * Connects a pressable HUD button to the virtual button called inputName. Activation and
 * deactivation switch its canvas group, and that visibility in turn decides whether the base class
 * accepts a press. Accepted presses and releases arrive through OnDown and OnUp, which write the
 * virtual button according to actionType. While enabled, the button is also registered as the gate
 * for the hardware key of the same name.
 */
#include "src/hud/InputButtonAbility.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/hud/VirtualInput.h"

namespace Gameplay::UI {

VELLUMTIDE_LIFETIME_TYPE(InputButtonAbility, ButtonAbility, Vellumtide::UnitFramework::IActiveAbility);

InputButtonAbility::~InputButtonAbility() = default;

// Abilities of other types are skipped by the cast, and if several buttons share a name the lowest
// index wins.
InputButtonAbility* InputButtonAbility::Find(UICharacter* unit, const std::string& name) {
  if (unit == nullptr) return nullptr;
  for (std::size_t i = 0; i < unit->AbilitiesCount(); ++i) {
    auto* button = dynamic_cast<InputButtonAbility*>(unit->AbilityAt(i));
    if (button != nullptr && button->inputName == name) return button;
  }
  return nullptr;
}

void InputButtonAbility::Initialize() {
  ButtonAbility::Initialize();
  interactable = true;
  // Visibility depends on a canvas group, so one is added when neither the configuration nor the
  // object supplies it; this must precede SetShown, which does nothing without one.
  if (canvasGroup == nullptr) {
    canvasGroup = GetComponent<Engine::CanvasGroup>();
    if (canvasGroup == nullptr) canvasGroup = gameObject()->AddComponent<Engine::CanvasGroup>();
  }
  SetShown(IsActive());
  // The enabled check keeps a disabled button from taking over the key.
  if (isActiveAndEnabled() && !inputName.empty()) UniversalInputManager::SetHardwareGate(inputName, this);
}

void InputButtonAbility::OnEnable() {
  ButtonAbility::OnEnable();
  if (!inputName.empty()) UniversalInputManager::SetHardwareGate(inputName, this);
}

void InputButtonAbility::OnDisable() {
  // The base call may end a held press through OnUp, so the virtual button is released before the
  // gate is cleared.
  ButtonAbility::OnDisable();
  // Without its button (a hidden HUD, a scene without one) the key works on its own again.
  if (!inputName.empty()) UniversalInputManager::ClearHardwareGate(inputName, this);
}

void InputButtonAbility::Dispose() {
  ButtonAbility::Dispose();
  if (!inputName.empty()) UniversalInputManager::ClearHardwareGate(inputName, this);
}

bool InputButtonAbility::IsShown() const {
  return canvasGroup != nullptr && canvasGroup->alpha() > 0.0f;
}

// Alpha is more than looks: IsShown reads it, so hiding the button also refuses presses from code
// and from the hardware key.
void InputButtonAbility::SetShown(bool shown) {
  if (canvasGroup == nullptr) return;
  canvasGroup->set_alpha(shown ? 1.0f : 0.0f);
  canvasGroup->interactable = shown;
  canvasGroup->blocksRaycasts = shown;
}

void InputButtonAbility::OnActivated() {
  ButtonAbility::OnActivated();
  SetShown(true);
}

void InputButtonAbility::OnDeactivated() {
  ButtonAbility::OnDeactivated();
  SetShown(false);
  // Release still goes through for a button that is no longer interactable, because isHold is set.
  if (isHold) Release();
}

void InputButtonAbility::OnDown() {
  if (actionType == ActionType::Click) {
    UniversalInputManager::SetButtonClick(inputName);
  } else if (actionType == ActionType::Hold) {
    UniversalInputManager::SetButtonDown(inputName);
  }
}

// Only Hold leaves the virtual button down, so only Hold has something to lift here.
void InputButtonAbility::OnUp() {
  if (actionType == ActionType::Hold) UniversalInputManager::SetButtonUp(inputName);
}

}  // namespace Gameplay::UI
