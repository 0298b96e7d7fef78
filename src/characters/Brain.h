#pragma once
// The local player's controller unit, under the local character only:
// Lifetime::GetCached<Brain>()->Body() is how the game finds the local character.
#include "engine/core/Ref.h"
#include "src/framework/units/Unit.h"

namespace GameWorld::Characters {
class Character;
}

namespace Gameplay::Player {

class Brain : public Vellumtide::UnitFramework::Unit<Brain> {
 public:
  ~Brain() override;

  GameWorld::Characters::Character* Body() const { return _body.get(); }
  void SetBody(GameWorld::Characters::Character* character);

 protected:
  void Construct() override;

 private:
  Engine::Ref<GameWorld::Characters::Character> _body;
};

}  // namespace Gameplay::Player
