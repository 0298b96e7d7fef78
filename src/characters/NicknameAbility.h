#pragma once
// The floating name above a character, on every copy of every character. It runs once the local
// spectator exists (the spectator is its activator), follows its character without being its
// child (so it can keep facing the camera and survive scene loads) and faces the local camera.
#include <string>
#include "engine/core/Ref.h"

#include "src/characters/CharacterAbility.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/AbilityInterfaces.h"

namespace Engine {
class Camera;
class TextRenderer;
}  // namespace Engine
namespace Gameplay::Player {
class Spectator;
}

namespace GameWorld::Characters {

class NicknameAbility : public CharacterAbility,
                        public Vellumtide::UnitFramework::IPassiveAbility,
                        public Vellumtide::UnitFramework::IActiveAbility,
                        public IRemoteAbility,
                        public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::Player::Spectator> {
 public:
  ~NicknameAbility() override;

  Engine::Ref<Engine::Camera> camera;
  Engine::Ref<Engine::TextRenderer> text;  // configured: a world-space text below this object

  void PassiveAct() override;

  void OnInitialized(Gameplay::Player::Spectator* spectator) override;
  void OnDisposed(Gameplay::Player::Spectator* spectator) override;

  // The nickname of the player who owns a character (empty when unknown).
  static std::string OwnerNickname(const Character& character);

 protected:
  void Dispose() override;
};

}  // namespace GameWorld::Characters
