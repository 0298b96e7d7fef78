/*
 * Keeps the light radius of living crewmates in step with the room's vision setting. The parameter
 * and the crewmates may arrive in either order: crewmates that came first wait in the list until
 * the parameter's arrival lights them all, and later ones are lit as they appear. A change of the
 * setting goes over the list again. The static functions need no controller, as they read the
 * cached parameter and the global crewmate list.
 */
#include "src/match/CrewmatesLightController.h"

#include <algorithm>

#include "src/characters/Character.h"
#include "src/characters/CrewmateAbility.h"
#include "src/characters/DeathAbility.h"
#include "src/characters/ImposterAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/networking/RoomParameters.h"
#include "src/vision/LightAbility.h"

namespace Gameplay {

using GameWorld::Characters::CrewmateAbility;
using Networking::CrewmateVisionParameter;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(CrewmatesLightController, LifetimeBehaviour, ILifetimePerceiver<CrewmateVisionParameter>,
                         ILifetimePerceiver<CrewmateAbility>);

CrewmatesLightController::~CrewmatesLightController() = default;

namespace {

// The light of a living crewmate: a ghost keeps its open sight whatever the setting or the lights.
GameWorld::Vision::LightAbility* LightOf(CrewmateAbility* crewmate) {
  GameWorld::Characters::Character* body = crewmate != nullptr ? crewmate->Unit() : nullptr;
  if (body == nullptr) return nullptr;
  // A missing DeathAbility counts as alive: GameCycle::GiveRole adds the CrewmateAbility first, so
  // a crewmate may be looked at here before it has one.
  if (const auto* death = body->GetAbility<GameWorld::Characters::DeathAbility>();
      death != nullptr && !death->IsAlive())
    return nullptr;
  return body->GetAbility<GameWorld::Vision::LightAbility>();
}

}  // namespace

float CrewmatesLightController::RadiusOf(float visionValue) {
  return visionValue * GameWorld::Characters::ImposterAbility::kVisionUnit;
}

float CrewmatesLightController::DarkRadius() {
  const auto* parameter = Lifetime::GetCached<CrewmateVisionParameter>();
  // A default-built parameter supplies the minimum when none is cached. A minimum of 0.5, for
  // example, gives a dark radius of 0.25 times kVisionUnit.
  const float minimum = parameter != nullptr ? parameter->MinValue() : CrewmateVisionParameter().MinValue();
  return RadiusOf(0.5f * minimum);
}

float CrewmatesLightController::CurrentRadius() {
  const auto* parameter = Lifetime::GetCached<CrewmateVisionParameter>();
  return RadiusOf(parameter != nullptr ? parameter->Value() : CrewmateVisionParameter().DefaultValue());
}

// Ghosts and characters without a light are skipped. The radius is not stored, so the next change
// of the setting replaces it.
void CrewmatesLightController::SetCrewmatesRadius(float radius) {
  for (CrewmateAbility* crewmate : Lifetime::GetList<CrewmateAbility>().ToList())
    if (auto* light = LightOf(crewmate)) light->SetRadius(radius);
}

void CrewmatesLightController::OnInitialized(CrewmateVisionParameter* parameter) {
  // The first parameter is kept until it is disposed; subscribing to a second one would overwrite
  // the token needed to unsubscribe from the first.
  if (parameter == nullptr || visionParameter) return;
  visionParameter.reset(parameter);
  subscription = parameter->Changed.Add([this](Networking::RoomParameterBase*) { OnVisionChanged(); });
  OnVisionChanged();
}

void CrewmatesLightController::OnDisposed(CrewmateVisionParameter* parameter) {
  if (parameter == nullptr || visionParameter.get() != parameter) return;
  parameter->Changed.Remove(subscription);
  visionParameter.reset();
}

void CrewmatesLightController::OnInitialized(CrewmateAbility* crewmate) {
  if (crewmate == nullptr) return;
  crewmates.emplace_back(crewmate);
  if (CrewmateVisionParameter* parameter = visionParameter.get())
    if (auto* light = LightOf(crewmate)) light->SetRadius(RadiusOf(parameter->Value()));
}

void CrewmatesLightController::OnDisposed(CrewmateAbility* crewmate) {
  // Empty references are cleared out along with the crewmate that is leaving.
  crewmates.erase(std::remove_if(crewmates.begin(), crewmates.end(),
                                 [&](const Engine::Ref<CrewmateAbility>& c) { return !c || c.get() == crewmate; }),
                  crewmates.end());
}

void CrewmatesLightController::OnVisionChanged() {
  CrewmateVisionParameter* parameter = visionParameter.get();
  if (parameter == nullptr) return;
  // The setting wins over a running lights sabotage: the room's new value shows at once.
  for (const auto& crewmate : crewmates)
    if (auto* light = LightOf(crewmate.get())) light->SetRadius(RadiusOf(parameter->Value()));
}

}  // namespace Gameplay
