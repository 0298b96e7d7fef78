/*
 * Keeps a weakly tied pair, the input field and the settings, and passes text between them through
 * two private event handlers. Either may be absent, so the handlers and callbacks check before
 * use.
 */
#pragma once
// The nickname field of the menu: shows the saved nickname and saves every edit.
#include "engine/core/Ref.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class InputField;
}
namespace SaveManagement {
class GameSettingsController;
}

namespace UI::Menu {

class NicknameInputField final
    : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<SaveManagement::GameSettingsController> {
 public:
  Engine::Ref<Engine::InputField> field;

  ~NicknameInputField() override;
  void OnInitialized(SaveManagement::GameSettingsController* settings) override;
  void OnDisposed(SaveManagement::GameSettingsController* settings) override;
  void OnEnable() override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  // Requires gameSettings to be set; callers check or assign it first.
  void ShowSaved();
  void OnTextChanged(const std::string& text);
  void OnEndEdit(const std::string& text);
  // Null before OnInitialized and again after disposal.
  Engine::Ref<SaveManagement::GameSettingsController> gameSettings;
  // True while the event handlers are attached, so Dispose knows whether to detach them.
  bool listening_ = false;
};

}  // namespace UI::Menu
