#pragma once
// The local character's vision: owns its field of view and the darkness drawn around it, and
// holds the vision radius that the room's settings, the lights sabotage and death write.
#include "engine/core/Ref.h"
#include "src/characters/CharacterAbility.h"

namespace Engine {
class GameObject;
}

namespace GameWorld::Vision {

class FieldOfView3D;

class LightAbility : public GameWorld::Characters::CharacterAbility {
 public:
  ~LightAbility() override;

  Engine::Ref<FieldOfView3D> stencilLight;        // configured
  Engine::Ref<Engine::GameObject> stencilShadow;  // configured: the darkness shown with it

  float Radius() const { return _radius; }
  // Stored always; reaches the field of view only while the light is active, so a value set while
  // it is switched off waits for the next set.
  void SetRadius(float value);

  float _radius = 5.0f;

 protected:
  void OnActivated() override;
  void OnDeactivated() override;
};

}  // namespace GameWorld::Vision
