#pragma once
// Turns the virtual input into calls on the local character's input relay, every frame: the
// joystick relative to the camera, then the buttons pressed this frame.
#include "engine/core/Ref.h"
#include "src/characters/CharacterAbility.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/time/IUpdatable.h"
#include "src/framework/units/Ability.h"

namespace Engine {
class Transform;
}
namespace GameWorld::Characters {
class InputAbility;
}

namespace Gameplay::Player {

class Brain;
class OperatorAbility;

class InputPlayer : public Vellumtide::UnitFramework::Ability<Brain>,
                    public Vellumtide::TimeManagement::IUpdatable,
                    public Vellumtide::LifetimeManagement::ILifetimePerceiver<GameWorld::Characters::InputAbility>,
                    public Vellumtide::LifetimeManagement::ILifetimePerceiver<OperatorAbility> {
 public:
  ~InputPlayer() override;
  using Engine::Object::GetInstanceID;

  Engine::Ref<GameWorld::Characters::InputAbility> inputBase;
  Engine::Ref<Engine::Transform> camera;

  void OnUpdate() override;

  void OnInitialized(GameWorld::Characters::InputAbility* input) override;
  void OnDisposed(GameWorld::Characters::InputAbility* input) override;
  void OnInitialized(OperatorAbility* rig) override;
  void OnDisposed(OperatorAbility* rig) override;

  // True for the impostor ability (found by its class name, so this file does not depend on
  // the role abilities).
  static bool IsImposterAbility(const Vellumtide::UnitFramework::IAbility<GameWorld::Characters::Character>& ability);

 protected:
  void OnDeactivated() override;

 private:
  GameWorld::Characters::Character* Body() const;
  void OnAbilityAdded(Vellumtide::UnitFramework::IAbility<GameWorld::Characters::Character>* ability);
  bool subscribed = false;
};

}  // namespace Gameplay::Player
