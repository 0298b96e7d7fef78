#pragma once
// Walking: one step per move input, at the room's player speed, with footstep sounds and the
// walking parameter of the character's animator.
#include <memory>
#include <vector>
#include "engine/core/Ref.h"

#include "engine/core/Types.h"
#include "src/characters/CharacterAbility.h"
#include "src/framework/lifetime/ILifetime.h"

namespace Engine {
class AudioSource;
class AudioClip;
}  // namespace Engine
namespace Gameplay::Networking {
class PlayerSpeedParameter;
class RoomParameterBase;
}  // namespace Gameplay::Networking

namespace GameWorld::Characters {

class RenderAbility;

class MoveAbility
    : public CharacterAbility,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::Networking::PlayerSpeedParameter> {
 public:
  ~MoveAbility() override;

  // Configured on the template.
  float walkSpeed = 2.0f;  // until the room's speed parameter is registered
  // The constant pull toward the floor; a ghost, who passes through floors' layer, floats.
  bool keepOnFloor = true;
  Engine::Ref<Engine::AudioSource> audioSource;
  std::vector<std::shared_ptr<Engine::AudioClip>> audioClips;
  float stepDelay = 0.4f;

  Engine::Ref<Gameplay::Networking::PlayerSpeedParameter> speedParameter;
  Engine::Ref<RenderAbility> viewAbility;
  float stepCooldown = 0.0f;

  // One walking step of this frame.
  void SetMove(Engine::Vector3 direction);

  void OnInitialized(Gameplay::Networking::PlayerSpeedParameter* parameter) override;
  void OnDisposed(Gameplay::Networking::PlayerSpeedParameter* parameter) override;

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  void OnSpeedChanged(Gameplay::Networking::RoomParameterBase* parameter);
  void PlayFootstep(float inputLength);
};

}  // namespace GameWorld::Characters
