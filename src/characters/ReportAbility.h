#pragma once
// Reporting a body. Every character gets one when roles are assigned; it runs on the local
// character only (remote copies switch it off). While its player lives it watches the bodies:
// one closer than both the report radius and the vision radius, with no wall between, enables
// the HUD's report button, and "Report" raises Reported, which the match turns into a meeting.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "src/characters/CharacterAbility.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/AbilityInterfaces.h"

namespace Gameplay::UI {
class InputButtonAbility;
class UICharacter;
}  // namespace Gameplay::UI

namespace GameWorld::Characters {

class DeadBody;

class ReportAbility : public CharacterAbility,
                      public Vellumtide::UnitFramework::IPassiveAbility,
                      public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::UI::UICharacter> {
 public:
  ~ReportAbility() override;

  // The HUD button this ability enables (the virtual button of the same name).
  std::string inputName = "Report";
  // The longest report distance in world units; the vision radius may shorten it.
  float maxReportRadius = 10.0f;
  // Layers that hide a body (walls, doors, the table).
  int obstacleMask = 1;

  // Raised by a report press while a body is reportable.
  Engine::Event<ReportAbility*> Reported;

  // Whether `body` can be reported from where the character stands now.
  bool IsReportable(const DeadBody& body) const;
  bool HaveReportable() const { return haveReportable; }
  // The "Report" press.
  void Report();

  void PassiveAct() override;
  void OnInitialized(Gameplay::UI::UICharacter* ui) override;
  void OnDisposed(Gameplay::UI::UICharacter* ui) override;

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  bool MayReport() const;
  void SetButton(bool on);

  Engine::Ref<Gameplay::UI::InputButtonAbility> inputButton;
  bool subscribed = false;
  bool haveReportable = false;
};

}  // namespace GameWorld::Characters
