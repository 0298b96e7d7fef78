#pragma once
// The movement stick: the knob follows the finger inside a circle, and every frame its
// deflection (length up to 1) is written to two virtual axes. AreaJoysticAbility lets a larger
// screen area catch the first touch and moves the stick under the finger.
#include <string>
#include "engine/core/Ref.h"

#include "engine/core/Types.h"
#include "engine/ui/EventData.h"
#include "src/framework/units/AbilityInterfaces.h"
#include "src/hud/UICharacter.h"

namespace Engine {
class RectTransform;
}

namespace Gameplay::UI {

class JoystickAbility : public UIAbility,
                        public Vellumtide::UnitFramework::IPassiveAbility,
                        public Engine::IPointerDownHandler,
                        public Engine::IInitializePotentialDragHandler,
                        public Engine::IDragHandler,
                        public Engine::IEndDragHandler,
                        public Engine::IPointerUpHandler {
 public:
  ~JoystickAbility() override;

  float radius = 0.0f;                     // screen pixels the knob may move from the centre
  float hiddenRadius = 0.0f;               // local units of knob offset that mean full deflection
  Engine::Ref<Engine::RectTransform> joy;  // the knob (configured)
  Engine::Vector2 direction{0.0f};
  std::string horizontal = "Horizontal";
  std::string vertical = "Vertical";

  void OnPointerDown(Engine::PointerEventData& eventData) override;
  void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
  void OnDrag(Engine::PointerEventData& eventData) override;
  void OnEndDrag(Engine::PointerEventData& eventData) override;
  void OnPointerUp(Engine::PointerEventData& eventData) override;
  void PassiveAct() override;

  // The knob under a screen point (clamped to the circle), as the pointer would put it.
  void MoveKnobTo(const Engine::Vector2& screenPoint);
  void ResetKnob();

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  void MeasureRadius();
};

class AreaJoysticAbility : public UIAbility,
                           public Engine::IPointerDownHandler,
                           public Engine::IInitializePotentialDragHandler,
                           public Engine::IDragHandler,
                           public Engine::IEndDragHandler,
                           public Engine::IPointerUpHandler {
 public:
  ~AreaJoysticAbility() override;

  Engine::Ref<JoystickAbility> target;

  void OnPointerDown(Engine::PointerEventData& eventData) override;
  void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
  void OnDrag(Engine::PointerEventData& eventData) override;
  void OnEndDrag(Engine::PointerEventData& eventData) override;
  void OnPointerUp(Engine::PointerEventData& eventData) override;

 protected:
  void OnActivated() override;
};

}  // namespace Gameplay::UI
