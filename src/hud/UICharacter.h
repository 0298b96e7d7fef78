#pragma once
// The HUD unit: its abilities are the on-screen controls. Minigames build UI units of their own;
// exactly one, the in-game HUD, is marked as the singleton that character abilities look for.
#include "engine/core/Ref.h"
#include "src/framework/units/Ability.h"
#include "src/framework/units/Unit.h"

namespace Engine {
class Canvas;
}

namespace Gameplay::UI {

class UICharacter : public Vellumtide::UnitFramework::Unit<UICharacter> {
 public:
  ~UICharacter() override;

  // Configured: true only on the in-game HUD.
  bool isSingleton = false;

  // The HUD singleton: the first initialised UI unit marked as one, cached until it is gone.
  static UICharacter* Instance();
  // The canvas on the same object, looked up once.
  Engine::Canvas* Canvas();

 protected:
  void Dispose() override;

 private:
  static Engine::Ref<UICharacter> _instance;
  Engine::Ref<Engine::Canvas> _canvas;
  bool canvasLooked = false;
};

// The ability base of UI units.
using UIAbility = Vellumtide::UnitFramework::Ability<UICharacter>;

}  // namespace Gameplay::UI
