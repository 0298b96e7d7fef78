#pragma once
// The settings panel: one of several tabs (sound; nickname and language; about) shown at a time.
// The tab chosen last is shown again when the panel comes back after a rotation; closing the panel
// resets it, so the next opening starts on the first tab.
#include <vector>

#include "engine/core/Ref.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Packages::UIController {
class UIPanel;
}

namespace UI {

class SettingsPanel final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  static int selectedTabIndex;

  // Configuration: parallel lists of tab contents and their buttons.
  std::vector<Engine::Ref<Engine::GameObject>> tabs;
  std::vector<Engine::Ref<Engine::GameObject>> tabsButtons;
  Engine::Ref<Packages::UIController::UIPanel> uiPanel;

  ~SettingsPanel() override;
  void SelectTab(int index);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnOrientationChanged(Packages::UIController::UIPanel* panel);
  bool listening_ = false;
};

}  // namespace UI
