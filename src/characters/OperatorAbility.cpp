/*
 * Runs the camera rig and its two framings. Activation finds the body to follow, detaches the rig
 * and enables the option that fits the screen; from then on PassiveAct moves the rig and enables
 * an option again when the aspect ratio differs from the stored one. An enabled option calls
 * Apply, which reaches back through the rig to its spectator to set the yaw, field of view and aim
 * of the main camera.
 */
#include "src/characters/OperatorAbility.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "src/characters/Character.h"
#include "src/characters/Spectator.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace Gameplay::Player {

using Vellumtide::UnitFramework::Ability;
using Vellumtide::UnitFramework::AbilityOption;
using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(OperatorAbility, Ability<Spectator>, IPassiveAbility);
VELLUMTIDE_LIFETIME_TYPE(DeviceOrientationOption, AbilityOption<OperatorAbility>);
VELLUMTIDE_LIFETIME_TYPE(HorizontalOption, DeviceOrientationOption);
VELLUMTIDE_LIFETIME_TYPE(VerticalOption, DeviceOrientationOption);

namespace {
// Options of one ability replace each other at equal priority.
constexpr int kOrientationPriority = 1;
constexpr float kPortraitAspect = 9.0f / 16.0f;
constexpr float kHorizontalFieldOfView = 40.0f;
}  // namespace

OperatorAbility::~OperatorAbility() = default;
DeviceOrientationOption::~DeviceOrientationOption() = default;
HorizontalOption::~HorizontalOption() = default;
VerticalOption::~VerticalOption() = default;

// A zero height gives 1.0 instead of a division by zero, and SelectOrientation takes 1.0 as
// landscape.
float OperatorAbility::ScreenAspect() {
  const int height = Engine::Screen::height();
  return height > 0 ? static_cast<float>(Engine::Screen::width()) / static_cast<float>(height) : 1.0f;
}

void OperatorAbility::OnActivated() {
  Ability::OnActivated();
  Spectator* spectator = Unit();
  GameWorld::Characters::Character* body = spectator != nullptr ? spectator->Body() : nullptr;
  // Stays null without a spectator or body; PassiveAct then leaves the rig where it stands.
  target = body != nullptr ? body->transform() : nullptr;
  // Off the character, so the rig eases after the body instead of moving rigidly with it.
  transform()->SetParent(nullptr, true);
  // Stored before the first PassiveAct, which would otherwise see a change and select the
  // orientation again.
  aspectratio = ScreenAspect();
  SelectOrientation(aspectratio);
  Engine::Debug::Log("AR: " + std::to_string(aspectratio));
}

// A 1080 by 1920 screen gives 0.5625 and the vertical option; a square one gives 1.0 and the
// horizontal option.
void OperatorAbility::SelectOrientation(float ratio) {
  if (ratio < 1.0f) {
    EnableOption<VerticalOption>(kOrientationPriority);
  } else {
    EnableOption<HorizontalOption>(kOrientationPriority);
  }
}

void OperatorAbility::PassiveAct() {
  Engine::Transform* rig = transform();
  if (target != nullptr) {
    // Covers a share of the remaining distance: at speed 4 and a 0.02 s frame, 8 percent of it.
    rig->set_position(Engine::Vec::Lerp(rig->position(), target->position(), moveSpeed * Engine::Time::deltaTime()));
  }
  const float ratio = ScreenAspect();
  if (ratio != aspectratio) {
    aspectratio = ratio;
    SelectOrientation(ratio);
  }
  Spectator* spectator = Unit();
  // Copied on each pass because the options write the field of view of the main camera alone.
  if (secondCamera != nullptr && spectator != nullptr && spectator->Camera() != nullptr) {
    secondCamera->set_fieldOfView(spectator->Camera()->fieldOfView());
  }
}

void OperatorAbility::Dispose() {
  Ability::Dispose();
  // Detached at activation, so the spectator's destruction does not take the rig along.
  Engine::Object::Destroy(gameObject());
}

void DeviceOrientationOption::Apply(float yaw, float verticalFieldOfView) {
  isActive = true;
  // The rig may switch this option on before the option itself has woken.
  OperatorAbility* rig = Ability() != nullptr ? Ability() : GetComponentInParent<OperatorAbility>(true);
  // The option already counts as active here, even though no framing could be applied.
  if (rig == nullptr) return;
  rig->transform()->set_localEulerAngles(Engine::Vector3(0.0f, yaw, 0.0f));
  Spectator* spectator = rig->Unit();
  Engine::Camera* camera = spectator != nullptr ? spectator->Camera() : nullptr;
  if (camera == nullptr) return;
  camera->set_fieldOfView(verticalFieldOfView);
  if (GameWorld::Characters::Character* body = spectator->Body()) {
    camera->transform()->LookAt(body->transform()->position());
  }
}

void HorizontalOption::OnActivate() {
  Apply(kYaw, kFieldOfView);
}

float VerticalOption::FieldOfView() {
  const float halfHorizontal = kHorizontalFieldOfView * 0.5f * Engine::Mathf::kDeg2Rad;
  return 2.0f * std::atan(std::tan(halfHorizontal) / kPortraitAspect) * Engine::Mathf::kRad2Deg;
}

void VerticalOption::OnActivate() {
  Apply(kYaw, FieldOfView());
}

}  // namespace Gameplay::Player
