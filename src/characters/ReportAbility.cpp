/*
 * Decides whether the local player can report a body and keeps the HUD button in step with that.
 * Activation subscribes Report to the input and looks for a button; PassiveAct then repeats the
 * search while none is held, scans the bodies and sets the button's state. Report runs the same
 * tests again before raising Reported. The button is held through an activator, which has to be
 * removed wherever the reference is dropped.
 */
#include "src/characters/ReportAbility.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "src/characters/DeadBody.h"
#include "src/characters/DeathAbility.h"
#include "src/characters/InputAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/units/ActiveComponentExtensions.h"
#include "src/hud/InputButtonAbility.h"
#include "src/hud/UICharacter.h"
#include "src/vision/LightAbility.h"

namespace GameWorld::Characters {

using Gameplay::UI::InputButtonAbility;
using Gameplay::UI::UICharacter;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(ReportAbility, CharacterAbility, IPassiveAbility, ILifetimePerceiver<UICharacter>);

ReportAbility::~ReportAbility() = default;

bool ReportAbility::MayReport() const {
  Character* self = Unit();
  if (self == nullptr || self->View() == nullptr || !self->IsMine()) return false;
  const auto* death = self->GetAbility<DeathAbility>();
  // A character without a death ability counts as alive.
  return death == nullptr || death->IsAlive();
}

bool ReportAbility::IsReportable(const DeadBody& body) const {
  Character* self = Unit();
  if (self == nullptr || body.IsDestroyRequested()) return false;
  float radius = maxReportRadius;
  // With a report radius of 10 and a light radius of 6 the limit is 6, and a body at exactly 6 is
  // already out of reach. Without a light ability the report radius stands alone.
  if (auto* light = self->GetAbility<Vision::LightAbility>()) radius = std::min(radius, light->Radius());
  Engine::Vector3 eye = self->transform()->position();
  // The ray starts at the controller's centre, or 0.6 above the origin when there is no
  // controller.
  eye += self->controller != nullptr ? self->controller->center() : Engine::Vector3(0.0f, 0.6f, 0.0f);
  const Engine::Vector3 at = body.transform()->position() + Engine::Vector3(0.0f, 0.3f, 0.0f);
  Engine::Vector3 flat = at - self->transform()->position();
  // Reach is measured on the ground plane, so a height difference does not count; the ray below
  // does use the heights.
  flat.y = 0.0f;
  const float distance = Engine::Vec::Magnitude(flat);
  if (distance >= radius) return false;
  // In view: nothing solid between the eyes and the body.
  const Engine::Vector3 toward = at - eye;
  Engine::RaycastHit hit;
  // The ray ends at the body, so a wall behind it does not block; trigger volumes are ignored.
  return !Engine::Physics::Raycast(eye, toward, hit, Engine::Vec::Magnitude(toward), obstacleMask,
                                   Engine::QueryTriggerInteraction::Ignore);
}

void ReportAbility::OnActivated() {
  CharacterAbility::OnActivated();
  // The flag prevents a second subscription, which would make one press report twice. It stays
  // false when there is no input ability.
  if (auto* input = GetAbility<InputAbility>(); input != nullptr && !subscribed) {
    input->OnReport.Add(this, &ReportAbility::Report);
    subscribed = true;
  }
  // Covers HUDs that existed before this activation.
  for (UICharacter* ui : Lifetime::GetList<UICharacter>()) OnInitialized(ui);
}

void ReportAbility::OnDeactivated() {
  CharacterAbility::OnDeactivated();
  if (subscribed) {
    if (auto* input = GetAbility<InputAbility>()) input->OnReport.Remove(this, &ReportAbility::Report);
    subscribed = false;
  }
  // Has to precede the reset below, since SetButton does nothing once the reference is gone.
  SetButton(false);
  if (InputButtonAbility* b = inputButton.get()) Vellumtide::UnitFramework::RemoveActivator(b, this);
  inputButton.reset(nullptr);
}

void ReportAbility::OnInitialized(UICharacter* ui) {
  // The first matching button is kept: while one is held, further HUDs are ignored.
  if (inputButton || ui == nullptr || !ui->isSingleton || !IsActive() || !MayReport()) return;
  if (InputButtonAbility* b = InputButtonAbility::Find(ui, inputName)) {
    inputButton.reset(b);
    Vellumtide::UnitFramework::AddActivator(b, this);
    // Off until PassiveAct finds a reportable body.
    b->interactable = false;
  }
}

void ReportAbility::OnDisposed(UICharacter* ui) {
  InputButtonAbility* b = inputButton.get();
  // The disposal of a different HUD leaves the held button alone.
  if (b == nullptr || b->Unit() != ui) return;
  Vellumtide::UnitFramework::RemoveActivator(b, this);
  inputButton.reset(nullptr);
}

void ReportAbility::SetButton(bool on) {
  if (InputButtonAbility* b = inputButton.get()) b->interactable = on;
}

void ReportAbility::PassiveAct() {
  // Cleared first, so the early return below cannot leave an old result behind.
  haveReportable = false;
  if (!MayReport()) {
    // A ghost cannot report: the button goes with the body.
    if (InputButtonAbility* b = inputButton.get()) {
      b->interactable = false;
      Vellumtide::UnitFramework::RemoveActivator(b, this);
      inputButton.reset(nullptr);
    }
    return;
  }
  if (!inputButton)
    for (UICharacter* ui : Lifetime::GetList<UICharacter>()) OnInitialized(ui);
  for (DeadBody* body : Lifetime::GetList<DeadBody>()) {
    if (body != nullptr && IsReportable(*body)) {
      haveReportable = true;
      break;
    }
  }
  SetButton(haveReportable);
}

void ReportAbility::Report() {
  // The button refuses presses while off; the key path lands here too, so test again.
  if (!MayReport()) return;
  bool any = false;
  // After the first hit the short-circuit skips the remaining range and ray tests.
  for (DeadBody* body : Lifetime::GetList<DeadBody>()) any = any || (body != nullptr && IsReportable(*body));
  if (!any) return;
  Reported.Invoke(this);
}

}  // namespace GameWorld::Characters
