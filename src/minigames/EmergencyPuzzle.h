#pragma once
// The emergency button as a minigame: a big button under a hinged cap, a line of text and the
// close control. While the room's emergency cooldown runs the cap stays shut (its collider is in
// front of the button, so a press cannot reach it) and the line counts down in red; then it
// reads how many emergency meetings the local player has left and the cap swings open if any
// remain. Pressing the button reports success; the station's option then calls the meeting and
// makes the station usable again.
#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "src/framework/time/IUpdatable.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/PuzzleOption.h"

namespace Engine {
class Camera;
class Collider;
class Text;
class Transform;
}  // namespace Engine
namespace Gameplay {
class EmergencyMeetingAbility;
}

namespace GameWorld::Puzzles {

class CooldownPuzzleCharacterAbility;

class EmergencyPuzzleCharacterAbility : public PuzzleCharacterAbility, public Vellumtide::TimeManagement::IUpdatable {
 public:
  static constexpr float kCapSeconds = 0.5f;

  ~EmergencyPuzzleCharacterAbility() override;
  using Engine::Object::GetInstanceID;

  // Configured.
  Engine::Ref<Engine::Text> meetingsText;
  Engine::Ref<Engine::Camera> camera;            // the minigame's camera, for presses
  Engine::Ref<Engine::Collider> buttonCollider;  // the button's face
  Engine::Ref<Engine::Transform> capTransform;   // the cap's hinge
  Engine::Vector3 closedCapEuler{0.0f, 0.0f, 0.0f};
  Engine::Vector3 openCapEuler{100.0f, 0.0f, 0.0f};
  int puzzleLayer = kPuzzleMask;
  Engine::Color readyColor = Engine::Color::white;
  Engine::Color warningColor = Engine::Color(1.0f, 0.25f, 0.22f, 1.0f);

  // The line as the meeting ability's figures say.
  void UpdateText();
  // Bound to the button and the close control.
  void LaunchEmergency();
  void ExitEmergency();
  // Whether the cap is (turning) open.
  bool CapOpen() const { return capOpen; }
  // Presses the button through the camera at a screen point, as a tap would; false when the
  // ray meets the cap or nothing.
  bool PressAt(const Engine::Vector2& screenPoint);

  void OnUpdate() override;

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  void OnCooldownStarted(CooldownPuzzleCharacterAbility* cooldown);
  void OnCooldownEnded(CooldownPuzzleCharacterAbility* cooldown);
  void AnimateCap();
  void CloseCap();

  Engine::Ref<CooldownPuzzleCharacterAbility> cooldown;
  Engine::Ref<Gameplay::EmergencyMeetingAbility> meetingAbility;
  bool counting = false;
  bool capOpen = false;
  bool subscribed = false;
  int shownSeconds = -1;
  int shownLeft = -1;
};

// The emergency station's option: a solved button calls the meeting; the station stays usable
// for later meetings whatever the outcome.
class EmergencyPuzzle final : public PuzzleOption {
 public:
  ~EmergencyPuzzle() override;
  void Complete(bool complete) override;
};

}  // namespace GameWorld::Puzzles
