/*
 * Wraps two buttons and a label: Awake turns button clicks into the Increased and Decreased
 * events, and the owner is expected to answer with SetValues, since no value is stored or changed
 * here.
 */
#include "src/screens/lobby/CounterWithValues.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace UI::Lobby {

CounterWithValues::~CounterWithValues() = default;

void CounterWithValues::Awake() {
  if (Engine::Button* plus = increaseButton.get())
    increaseToken_ = plus->onClick.Add([this] { Increased.Invoke(this); });
  if (Engine::Button* minus = decreaseButton.get())
    decreaseToken_ = minus->onClick.Add([this] { Decreased.Invoke(this); });
}

void CounterWithValues::OnDestroy() {
  if (Engine::Button* plus = increaseButton.get()) plus->onClick.Remove(increaseToken_);
  if (Engine::Button* minus = decreaseButton.get()) minus->onClick.Remove(decreaseToken_);
}

void CounterWithValues::SetValues(const std::string& text, bool canIncrease, bool canDecrease) {
  if (Engine::Text* label = counterText.get()) label->set_text(text);
  if (Engine::Button* plus = increaseButton.get()) plus->set_interactable(canIncrease);
  if (Engine::Button* minus = decreaseButton.get()) minus->set_interactable(canDecrease);
}

// Hides or shows the whole button objects, apart from the enabled state that SetValues gives them;
// the label is left alone.
void CounterWithValues::SetInteractable(bool isLocal) {
  if (Engine::Button* plus = increaseButton.get()) plus->gameObject()->SetActive(isLocal);
  if (Engine::Button* minus = decreaseButton.get()) minus->gameObject()->SetActive(isLocal);
}

const std::string& CounterWithValues::Text() const {
  // A static string, so the returned reference outlives the call when there is no label.
  static const std::string empty;
  const Engine::Text* label = counterText.get();
  return label != nullptr ? label->text() : empty;
}

}  // namespace UI::Lobby
