#pragma once
// An on-screen button of a UI unit: takes pointer presses, tints its image (normal, pressed,
// disabled) and acts once per press (Click), every frame while held (Hold), or both.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/EventData.h"
#include "src/framework/time/IUpdatable.h"
#include "src/hud/UICharacter.h"

namespace Engine {
class CanvasGroup;
class Graphic;
}  // namespace Engine

namespace Gameplay::UI {

enum class ActionType { Click = 0, Hold = 1, Both = 2 };

class ButtonAbility : public UIAbility,
                      public Vellumtide::TimeManagement::IUpdatable,
                      public Engine::IPointerDownHandler,
                      public Engine::IPointerUpHandler {
 public:
  ~ButtonAbility() override;
  using Engine::Object::GetInstanceID;

  // Presses are ignored while false.
  bool interactable = true;
  Engine::Ref<Engine::CanvasGroup> canvasGroup;  // shows or hides the button (configured)
  Engine::Ref<Engine::Graphic> targetGraphic;    // the button's image; the graphic on its object if unset
  Engine::Color startColor = Engine::Color::white;
  Engine::Color normalColor = Engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
  Engine::Color pressedColor = Engine::Color(0.5f, 0.5f, 0.5f, 1.0f);
  Engine::Color disabledColor = Engine::Color(0.5f, 0.5f, 0.5f, 0.5f);
  ActionType actionType = ActionType::Click;
  Engine::Event<> onClick;   // every accepted press
  Engine::Event<> onAction;  // the button's action
  bool isHold = false;
  float holdTime = 0.0f;  // unscaled seconds since the press
  Engine::Event<float> onHold;

  void OnPointerDown(Engine::PointerEventData& eventData) override;
  void OnPointerUp(Engine::PointerEventData& eventData) override;
  void OnUpdate() override;

  // Presses and releases from code (tests, bots) take the same path as the pointer.
  void Press();
  void Release();

 protected:
  void Construct() override;
  void OnEnable() override;
  void OnDisable() override;

  // False while the button cannot be reached by a pointer (a hidden input button).
  virtual bool AcceptsPresses() const { return true; }
  virtual void OnDown() {}
  virtual void OnUp() {}
  virtual void Action();
};

}  // namespace Gameplay::UI
