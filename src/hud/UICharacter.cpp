/*
 * Finds the HUD unit marked as singleton and caches it, along with the canvas on its own object.
 * The cache is checked on each call, so Instance can return null while no such unit is live.
 */
#include "src/hud/UICharacter.h"

#include "engine/ui/Canvas.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace Gameplay::UI {

VELLUMTIDE_LIFETIME_TYPE(UICharacter, Vellumtide::UnitFramework::Unit<UICharacter>);

Engine::Ref<UICharacter> UICharacter::_instance;

UICharacter::~UICharacter() = default;

UICharacter* UICharacter::Instance() {
  if (UICharacter* cached = _instance.get(); cached != nullptr && !cached->IsDestroyRequested()) return cached;
  _instance.reset(nullptr);
  for (UICharacter* unit : Vellumtide::LifetimeManagement::Lifetime::GetList<UICharacter>()) {
    if (unit != nullptr && unit->isSingleton && !unit->IsDestroyRequested()) {
      _instance.reset(unit);
      break;
    }
  }
  return _instance.get();
}

Engine::Canvas* UICharacter::Canvas() {
  // The flag, not the pointer, records the lookup, so an object without a canvas is searched once
  // and keeps answering null.
  if (!canvasLooked) {
    _canvas.reset(GetComponent<Engine::Canvas>());
    canvasLooked = true;
  }
  return _canvas.get();
}

void UICharacter::Dispose() {
  Unit::Dispose();
  // Only the cached unit clears the cache; disposing another UI unit leaves it alone.
  if (_instance.get() == this) _instance.reset(nullptr);
}

}  // namespace Gameplay::UI
