#pragma once
// The local camera's unit, under the local character only. Anything that needs the camera off
// for a while (a screen that renders the character with its own camera) registers as a
// deactivator.
#include <vector>

#include "engine/core/Ref.h"
#include "src/framework/units/Unit.h"

namespace Engine {
class Camera;
}
namespace GameWorld::Characters {
class Character;
}

namespace Gameplay::Player {

class Spectator : public Vellumtide::UnitFramework::Unit<Spectator> {
 public:
  ~Spectator() override;

  GameWorld::Characters::Character* Body() const { return _body; }
  Engine::Camera* Camera() const { return _camera; }
  // The body, and the first camera in its hierarchy (inactive ones included).
  void SetBody(GameWorld::Characters::Character* character);

  void AddDeactivator(Engine::Object* deactivator);
  void RemoveDeactivator(Engine::Object* deactivator);
  std::size_t DeactivatorsCount() const { return deactivators.size(); }

 protected:
  void Construct() override;

 private:
  GameWorld::Characters::Character* _body = nullptr;
  Engine::Camera* _camera = nullptr;
  std::vector<Engine::Ref<Engine::Object>> deactivators;
};

}  // namespace Gameplay::Player
