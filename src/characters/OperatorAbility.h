#pragma once
// Turns the spectator's camera into a follow rig: the rig leaves the character's hierarchy,
// eases toward the body every frame, and takes the portrait or landscape framing whenever the
// screen's aspect ratio changes.
#include "engine/core/Ref.h"
#include "src/framework/units/Ability.h"
#include "src/framework/units/AbilityInterfaces.h"
#include "src/framework/units/AbilityOption.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

namespace Gameplay::Player {

class Spectator;

class OperatorAbility : public Vellumtide::UnitFramework::Ability<Spectator>,
                        public Vellumtide::UnitFramework::IPassiveAbility {
 public:
  ~OperatorAbility() override;

  // Configured on the template.
  Engine::Ref<Engine::Camera> secondCamera;  // copies the main camera's field of view
  float moveSpeed = 4.0f;                    // follow rate per second

  Engine::Ref<Engine::Transform> target;
  float aspectratio = 0.0f;

  void PassiveAct() override;

  // Screen width over height, as the rig reads it.
  static float ScreenAspect();

 protected:
  void OnActivated() override;
  void Dispose() override;

 private:
  void SelectOrientation(float ratio);
};

// The framing of one screen orientation; exactly one is active at a time.
class DeviceOrientationOption : public Vellumtide::UnitFramework::AbilityOption<OperatorAbility> {
 public:
  ~DeviceOrientationOption() override;
  bool isActive = false;
  void OnDeactivate() override { isActive = false; }

 protected:
  DeviceOrientationOption() : AbilityOption(true) {}
  // Marks itself active, turns the rig to `yaw`, sets the camera's vertical field of view and
  // aims the camera at the body.
  void Apply(float yaw, float verticalFieldOfView);
};

class HorizontalOption : public DeviceOrientationOption {
 public:
  static constexpr float kYaw = -250.0f;
  static constexpr float kFieldOfView = 40.0f;
  ~HorizontalOption() override;
  void OnActivate() override;
};

class VerticalOption : public DeviceOrientationOption {
 public:
  static constexpr float kYaw = -160.0f;
  // The vertical field that shows what 40 degrees show horizontally on a 9:16 screen (65.81).
  static float FieldOfView();
  ~VerticalOption() override;
  void OnActivate() override;
};

}  // namespace Gameplay::Player
