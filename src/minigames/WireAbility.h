#pragma once
// One wire of the wiring minigame: its coloured cable, the end a finger drags, the socket it must
// reach this game and the lamp that reports it. Active only while the controller holds it; the
// controller lets go once the wire is connected, so a connected wire stays at its socket.
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "src/framework/units/AbilityInterfaces.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Engine {
class AudioClip;
class Camera;
class Material;
class MeshRenderer;
class Renderer;
class Transform;
}  // namespace Engine

namespace GameWorld::Puzzles {

class WireAbility : public PuzzleCharacterAbility, public Vellumtide::UnitFramework::IPassiveAbility {
 public:
  ~WireAbility() override;
  static constexpr float kFollowRate = 12.0f;

  bool selected = false;
  Engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};     // configured
  Engine::Ref<Engine::MeshRenderer> meshRenderer;  // the plug on the dragged end
  Engine::Ref<Engine::MeshRenderer> cable;         // stretched from the wire's root to its end
  Engine::Ref<Engine::MeshRenderer> originalEnd;   // this wire's socket in the template
  Engine::Ref<Engine::MeshRenderer> targetEnd;     // the socket to reach this game
  std::shared_ptr<Engine::Material> original;      // copied for the colour (configured)
  Engine::Ref<Engine::Renderer> lamp;              // reassigned by the controller
  std::vector<std::shared_ptr<Engine::AudioClip>> connectionSound;
  Engine::Ref<Engine::Transform> wireModel;  // the draggable end
  bool connected = false;
  Engine::Ref<Engine::Camera> targetCam;
  Engine::Bounds bounds;
  Engine::Event<bool> Connected;

  // Held by the controller (activates the wire) or let go (deactivates it).
  void Hold(Engine::Object* holder);
  void Release(Engine::Object* holder);
  // After a drop: lamp green with the sound, or red.
  void CheckConnection();
  // Lays the cable from the wire's root to where its end is now.
  void StretchCable();

  void PassiveAct() override;

 protected:
  void Initialize() override;
  void OnActivated() override;

 private:
  bool dressed = false;
  bool held = false;
};

}  // namespace GameWorld::Puzzles
