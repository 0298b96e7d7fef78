#pragma once
// A value between a minus and a plus button. The buttons raise Decreased and Increased; what the
// value is, and whether a step is possible, is the owner's business (SetValues).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace UI::Lobby {

class CounterWithValues final : public Engine::Behaviour {
 public:
  ~CounterWithValues() override;

  Engine::Event<CounterWithValues*> Increased;
  Engine::Event<CounterWithValues*> Decreased;

  // Configuration (set before the object wakes).
  Engine::Ref<Engine::Text> counterText;
  Engine::Ref<Engine::Button> increaseButton;
  Engine::Ref<Engine::Button> decreaseButton;

  // Shows the text; a button at a range end is disabled rather than ignored.
  void SetValues(const std::string& text, bool canIncrease, bool canDecrease);
  // Both buttons are shown only to the player who may change the value.
  void SetInteractable(bool isLocal);
  const std::string& Text() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::uint64_t increaseToken_ = 0;
  std::uint64_t decreaseToken_ = 0;
};

}  // namespace UI::Lobby
