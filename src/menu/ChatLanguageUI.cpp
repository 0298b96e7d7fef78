/*
 * Fills a drop-down with the engine's languages and ties its selection to the saved chat language.
 * Construct builds the options and systemLanguages_ side by side, so an option's index is also the
 * index of its language; OnEnable and OnDropdownChanged both rely on that. The saved language is
 * looked up again whenever the component is enabled, and a choice goes to the settings before
 * ValueChanged is raised.
 */
#include "src/menu/ChatLanguageUI.h"

#include <algorithm>
#include <string>

#include "engine/ui/Dropdown.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/settings/GameSettingsController.h"
#include "src/settings/LanguageHelper.h"

namespace UI::Menu {

using SaveManagement::GameSettingsController;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(ChatLanguageUI, LifetimeBehaviour);

ChatLanguageUI::~ChatLanguageUI() = default;

void ChatLanguageUI::Construct() {
  LifetimeBehaviour::Construct();
  Engine::Dropdown* list = dropdown.get();
  if (list == nullptr) return;
  list->ClearOptions();
  std::vector<std::string> names;
  systemLanguages_.clear();
  for (int number = 0; number < Engine::kSystemLanguageCount; ++number) {
    const auto language = static_cast<Engine::SystemLanguage>(number);
    names.push_back(SaveManagement::LanguageHelper::DisplayName(language));
    systemLanguages_.push_back(language);
  }
  list->AddOptions(names);
  list->onValueChanged.Add(this, &ChatLanguageUI::OnDropdownChanged);
  listening_ = true;
}

void ChatLanguageUI::Destroy() {
  LifetimeBehaviour::Destroy();
  // False when Construct found no drop-down, so only a handler that was added is removed.
  if (listening_)
    if (Engine::Dropdown* list = dropdown.get()) list->onValueChanged.Remove(this, &ChatLanguageUI::OnDropdownChanged);
  listening_ = false;
}

void ChatLanguageUI::OnEnable() {
  GameSettingsController* settings = GameSettingsController::Instance();
  Engine::Dropdown* list = dropdown.get();
  if (settings == nullptr || list == nullptr) return;
  auto it = std::find(systemLanguages_.begin(), systemLanguages_.end(), settings->ChatLanguage());
  // Set without notifying, so that showing the saved language neither saves it again nor raises
  // ValueChanged. A language missing from the list leaves the selection as it was.
  if (it != systemLanguages_.end()) list->SetValueWithoutNotify(static_cast<int>(it - systemLanguages_.begin()));
}

void ChatLanguageUI::OnDropdownChanged(int index) {
  if (index < 0 || index >= static_cast<int>(systemLanguages_.size())) return;
  if (GameSettingsController* settings = GameSettingsController::Instance())
    settings->SetChatLanguage(systemLanguages_[static_cast<std::size_t>(index)]);
  ValueChanged.Invoke(this);
}

}  // namespace UI::Menu
