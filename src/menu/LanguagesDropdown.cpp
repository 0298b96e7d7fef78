/*
 * Offers the chat language as a list of buttons, with a second component that opens and closes the
 * list. A click only saves the language; the highlight and the preview code change in Refresh,
 * which runs when the settings controller appears and when it raises Changed. The controller is
 * received through OnInitialized and given up in OnDisposed or Dispose, with the Changed handler
 * removed each time. While the list opens, OpenLanguagesDropdownButton reads the picker's active
 * button to scroll to it.
 */
#include "src/menu/LanguagesDropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/settings/GameSettingsController.h"
#include "src/settings/LanguageHelper.h"

namespace UI::Menu {

using SaveManagement::GameSettingsController;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(LanguagesDropdown, LifetimeBehaviour, ILifetimePerceiver<GameSettingsController>);

LanguagesDropdown::~LanguagesDropdown() = default;

void LanguagesDropdown::Initialize() {
  LifetimeBehaviour::Initialize();
  if (!buttonTemplate || buttonParent.get() == nullptr) return;
  for (int number = 0; number < Engine::kSystemLanguageCount; ++number) {
    const auto language = static_cast<Engine::SystemLanguage>(number);
    std::string code;
    // A language without a two-letter code gets no button. The count test keeps a repeated
    // Initialize from adding a second button for a language, since Dispose leaves the map filled.
    if (!SaveManagement::LanguageHelper::TryGet2LetterISOCode(language, code) || buttons.count(language) != 0) continue;
    Engine::Button* button = buttonTemplate(buttonParent.get(), SaveManagement::LanguageHelper::DisplayName(language));
    if (button == nullptr) continue;
    button->gameObject()->SetActive(true);
    button->onClick.Add([self = Engine::Ref<LanguagesDropdown>(this), language] {
      if (LanguagesDropdown* picker = self.get()) picker->OnButtonClick(language);
    });
    Paint(button, inactiveColor);
    buttons[language] = button;
  }
}

void LanguagesDropdown::Dispose() {
  LifetimeBehaviour::Dispose();
  if (gameSettings != nullptr) gameSettings->Changed.Remove(this, &LanguagesDropdown::OnSettingsChanged);
  gameSettings = nullptr;
}

void LanguagesDropdown::OnInitialized(GameSettingsController* settings) {
  // Leaves the former controller first, so the picker never listens to two controllers or twice to
  // the same one.
  if (gameSettings != nullptr) gameSettings->Changed.Remove(this, &LanguagesDropdown::OnSettingsChanged);
  gameSettings = settings;
  gameSettings->Changed.Add(this, &LanguagesDropdown::OnSettingsChanged);
  Refresh();
}

void LanguagesDropdown::OnDisposed(GameSettingsController* settings) {
  // The end of a controller other than the one in use must not cut the current subscription.
  if (settings != gameSettings.get()) return;
  gameSettings->Changed.Remove(this, &LanguagesDropdown::OnSettingsChanged);
  gameSettings = nullptr;
}

void LanguagesDropdown::OnSettingsChanged(GameSettingsController*) {
  Refresh();
}

void LanguagesDropdown::OnButtonClick(Engine::SystemLanguage language) {
  if (gameSettings != nullptr) gameSettings->SetChatLanguage(language);
  // Raised for each click, also when the language was already chosen or there is no controller to
  // save it.
  Chosen.Invoke(language);
}

Engine::Button* LanguagesDropdown::ButtonOf(Engine::SystemLanguage language) const {
  auto it = buttons.find(language);
  return it == buttons.end() ? nullptr : it->second.get();
}

void LanguagesDropdown::Paint(Engine::Button* button, const Engine::Color& color) {
  if (button == nullptr) return;
  if (Engine::Graphic* graphic = button->targetGraphic()) graphic->set_color(color);
}

// Moves the highlight from the old button to the new one. Changed also fires for other settings,
// so nothing is repainted when the button stays the same. A language without a button leaves the
// former highlight and preview in place.
void LanguagesDropdown::Refresh() {
  if (gameSettings == nullptr) return;
  const Engine::SystemLanguage language = gameSettings->ChatLanguage();
  Engine::Button* button = ButtonOf(language);
  if (button == nullptr || button == activeButton_.get()) return;  // the Chinese variants have none
  // On the first call there is no active button yet; Paint accepts null.
  Paint(activeButton_.get(), inactiveColor);
  activeButton_ = button;
  Paint(button, activeColor);
  std::string code;
  SaveManagement::LanguageHelper::TryGet2LetterISOCode(language, code);
  if (Engine::Text* preview = previewText.get()) preview->set_text(code);
}

OpenLanguagesDropdownButton::~OpenLanguagesDropdownButton() = default;

// Switches between open and closed. isOpen_ changes at once and not at the end of the tween, so a
// click halfway turns the movement round.
void OpenLanguagesDropdownButton::OnClick() {
  Engine::Transform* target = list.get();
  if (target == nullptr) return;
  // A tween still running from the last click would otherwise go on changing the same scale.
  Engine::Tweens::Kill(target);
  if (isOpen_) {
    Engine::Tweens::Scale(target, 0.0f, kSeconds).SetUpdate(true);
    isOpen_ = false;
    following_ = false;
    return;
  }
  target->gameObject()->SetActive(true);
  Engine::Tweens::Scale(target, 1.0f, kSeconds).SetUpdate(true);
  isOpen_ = true;
  following_ = true;
  // Update follows the row until this moment, measured in unscaled time so that a paused game does
  // not prolong it.
  tweenEnd = Engine::Time::unscaledTime() + kSeconds;
}

void OpenLanguagesDropdownButton::Close() {
  if (isOpen_) OnClick();
}

// While the list opens, the current language's row is kept in view.
void OpenLanguagesDropdownButton::Update() {
  if (!following_) return;
  Engine::ScrollRect* view = scroll.get();
  LanguagesDropdown* picker = dropdown.get();
  if (view != nullptr && picker != nullptr && picker->ActiveButton() != nullptr && view->content() != nullptr) {
    const float height = view->content()->rect().height;
    // A height of zero would divide by zero; the next frame tries again while the list is still
    // opening.
    if (height > 0.0f) {
      const float y = picker->ActiveButton()->transform()->localPosition().y;
      // Turns the row's y, which falls from 0 at the top to -height, into a scroll position of 1
      // to 0. With a height of 1000, y = -300 gives 0.7 and is used as it is; y = -100 gives 0.9
      // and snaps to 1, y = -850 gives 0.15 and snaps to 0, so rows near an end show the list's
      // very end.
      float position = (height + y) / height;
      if (position < 0.2f) position = 0.0f;
      if (position > 0.8f) position = 1.0f;
      view->set_verticalNormalizedPosition(std::clamp(position, 0.0f, 1.0f));
    }
  }
  if (Engine::Time::unscaledTime() >= tweenEnd) following_ = false;
}

}  // namespace UI::Menu
