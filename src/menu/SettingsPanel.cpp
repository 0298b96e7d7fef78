/*
 * Shows one settings tab at a time and hides the button of the tab on view. The index lives in a
 * static, so it is shared by all panels and outlasts any one of them. OnEnable and a valid
 * orientation change both reapply it through SelectTab, while OnDisable sets it back to 0.
 */
#include "src/menu/SettingsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/ui/UIPanel.h"

namespace UI {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(SettingsPanel, LifetimeBehaviour);

int SettingsPanel::selectedTabIndex = 0;

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::Initialize() {
  LifetimeBehaviour::Initialize();
  if (auto* panel = uiPanel.get()) {
    panel->OrientationChanged.Add(this, &SettingsPanel::OnOrientationChanged);
    listening_ = true;
  }
}

void SettingsPanel::Dispose() {
  LifetimeBehaviour::Dispose();
  if (listening_)
    if (auto* panel = uiPanel.get()) panel->OrientationChanged.Remove(this, &SettingsPanel::OnOrientationChanged);
  listening_ = false;
}

void SettingsPanel::SelectTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabs.size())) {
    Engine::Debug::LogError("Settings: no tab " + std::to_string(index), this);
    return;
  }
  selectedTabIndex = index;
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    const bool selected = i == index;
    if (Engine::GameObject* tab = tabs[static_cast<std::size_t>(i)].get()) tab->SetActive(selected);
    // The button list may be shorter than the tab list. With three of each and index 1, tab 1 is
    // on, as are buttons 0 and 2.
    if (i < static_cast<int>(tabsButtons.size()))
      if (Engine::GameObject* button = tabsButtons[static_cast<std::size_t>(i)].get()) button->SetActive(!selected);
  }
  // The engine lays every canvas out each frame, so the new tab's rectangles need no forced rebuild.
}

void SettingsPanel::OnEnable() {
  // The stored index may come from a panel with more tabs, so one past the end falls back to the
  // first.
  SelectTab(selectedTabIndex < static_cast<int>(tabs.size()) ? selectedTabIndex : 0);
}

void SettingsPanel::OnDisable() {
  selectedTabIndex = 0;
}

void SettingsPanel::OnOrientationChanged(Packages::UIController::UIPanel* panel) {
  // An inactive panel ignores the rotation; OnEnable selects its tab when it returns.
  if (panel != nullptr && panel->IsOrientationValid() && isActiveAndEnabled()) SelectTab(selectedTabIndex);
}

}  // namespace UI
