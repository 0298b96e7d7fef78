#pragma once
// An action button that writes a named virtual button ("Use", "Report", "Attack", "Sabotage").
// It is an active ability: shown only while some character ability holds it as an activator,
// and those owners decide from frame to frame whether a shown button takes presses.
#include <string>

#include "src/framework/units/AbilityInterfaces.h"
#include "src/hud/ButtonAbility.h"
#include "src/hud/VirtualInput.h"

namespace Gameplay::UI {

class InputButtonAbility : public ButtonAbility,
                           public Vellumtide::UnitFramework::IActiveAbility,
                           public IHardwareGate {
 public:
  ~InputButtonAbility() override;

  std::string inputName;  // configured

  // Whether the canvas group currently shows the button.
  bool IsShown() const;
  // Shows or hides the button through its canvas group (owners swap two buttons this way).
  void SetShown(bool shown);

  // The first input button of `unit` driving `name`, or null.
  static InputButtonAbility* Find(UICharacter* unit, const std::string& name);

  // The keyboard key of the same name keeps to the button's rules while the button is enabled:
  // it presses only while the button would take a press.
  bool AcceptsHardwarePress() const override { return interactable && AcceptsPresses(); }

 protected:
  void Initialize() override;
  void Dispose() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnActivated() override;
  void OnDeactivated() override;
  bool AcceptsPresses() const override { return IsActive() && IsShown(); }
  void OnDown() override;
  void OnUp() override;
};

}  // namespace Gameplay::UI
