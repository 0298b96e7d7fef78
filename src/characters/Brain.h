#pragma once
// The local player's controller unit, under the local character only:
// Lifetime::GetCached<Brain>()->Body() is how the game finds the local character.
#include "src/framework/units/Unit.h"

namespace GameWorld::Characters {
class Character;
}

namespace Gameplay::Player {

class Brain : public Vellumtide::UnitFramework::Unit<Brain> {
 public:
  ~Brain() override;

  GameWorld::Characters::Character* Body() const { return _body; }
  void SetBody(GameWorld::Characters::Character* character) { _body = character; }

 protected:
  void Construct() override;

 private:
  GameWorld::Characters::Character* _body = nullptr;
};

}  // namespace Gameplay::Player
