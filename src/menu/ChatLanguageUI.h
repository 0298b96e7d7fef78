#pragma once
// The host's chat-language drop-down: every language of the engine's enumeration, the saved one
// selected; a choice is saved and becomes the "lg" property of the next room created.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/platform/SystemLanguage.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class Dropdown;
}

namespace UI::Menu {

class ChatLanguageUI final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  Engine::Ref<Engine::Dropdown> dropdown;
  Engine::Event<ChatLanguageUI*> ValueChanged;

  ~ChatLanguageUI() override;
  const std::vector<Engine::SystemLanguage>& systemLanguages() const { return systemLanguages_; }
  void OnEnable() override;

 protected:
  void Construct() override;
  void Destroy() override;

 private:
  void OnDropdownChanged(int index);
  std::vector<Engine::SystemLanguage> systemLanguages_;
  bool listening_ = false;
};

}  // namespace UI::Menu
