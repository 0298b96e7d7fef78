/*
 * Runs a set of tabs that follow both clicks and the screen's orientation. Initialize subscribes
 * to the tab buttons, the exit button and the screen manager, then evaluates the orientation once,
 * which opens the starting tab if the orientation fits. An orientation the panel does not allow
 * closes the tabs; a return reopens the one in the static CurrentTabIndex. OrientationChanged goes
 * out afterwards, so listeners find the tabs already switched.
 */
#include "src/screens/lobby/CustomizePuzzlePanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/ui/ScreenManager.h"

namespace UI::Lobby {

using Packages::UIController::ScreenManager;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(CustomizePuzzlePanel, LifetimeBehaviour);

int CustomizePuzzlePanel::CurrentTabIndex = 0;

CustomizeTabButton::~CustomizeTabButton() = default;

void CustomizeTabButton::Awake() {
  if (image.get() == nullptr) image = GetComponent<Engine::Image>();
  if (button.get() == nullptr) button = GetComponent<Engine::Button>();
  if (Engine::Button* b = button.get()) token_ = b->onClick.Add([this] { Clicked.Invoke(this); });
}

void CustomizeTabButton::OnDestroy() {
  if (Engine::Button* b = button.get()) b->onClick.Remove(token_);
}

void CustomizeTabButton::SetButtonActive(bool isActive) {
  // The panel may call this before Awake has run, so the image is looked up here too.
  if (image.get() == nullptr) image = GetComponent<Engine::Image>();
  shownActive_ = isActive;
  if (Engine::Image* i = image.get()) i->set_color(isActive ? activeColor : inactiveColor);
}

CustomizePuzzlePanel::~CustomizePuzzlePanel() = default;

void CustomizePuzzlePanel::Initialize() {
  LifetimeBehaviour::Initialize();
  for (std::size_t i = 0; i < tabsButtons.size(); ++i) {
    CustomizeTabButton* b = tabsButtons[i].get();
    const int index = static_cast<int>(i);
    // A missing button still takes a slot, with token 0, so that clickTokens_ stays aligned with
    // tabsButtons for Dispose.
    clickTokens_.push_back(b != nullptr ? b->Clicked.Add([this, index](CustomizeTabButton*) { OpenTab(index); }) : 0);
  }
  if (Engine::Button* exit = exitButton.get()) exitToken_ = exit->onClick.Add([this] { Exit(); });
  orientationToken_ =
      ScreenManager::OrientationChanged.Add([this](ScreenManager* m) { OnScreenOrientationChanged(m); });
  // The handler ignores its argument, so a missing manager is fine; IsOrientationValid then
  // reports true.
  OnScreenOrientationChanged(ScreenManager::Instance());
}

void CustomizePuzzlePanel::Dispose() {
  LifetimeBehaviour::Dispose();
  for (std::size_t i = 0; i < tabsButtons.size() && i < clickTokens_.size(); ++i)
    if (CustomizeTabButton* b = tabsButtons[i].get()) b->Clicked.Remove(clickTokens_[i]);
  clickTokens_.clear();
  if (Engine::Button* exit = exitButton.get()) exit->onClick.Remove(exitToken_);
  ScreenManager::OrientationChanged.Remove(orientationToken_);
}

bool CustomizePuzzlePanel::IsOrientationValid() const {
  const ScreenManager* manager = ScreenManager::Instance();
  return manager == nullptr ||
         Packages::UIController::HasCommonOrientation(orientationMask, manager->screenOrientationMask);
}

void CustomizePuzzlePanel::OnScreenOrientationChanged(ScreenManager*) {
  if (!IsOrientationValid()) {
    CloseTab();
  } else {
    const int count = static_cast<int>(tabs.size());
    // The remembered index may not exist in this panel: 3 with only two tabs falls back to 0.
    OpenTab(CurrentTabIndex >= 0 && CurrentTabIndex < count ? CurrentTabIndex : 0);
  }
  OrientationChanged.Invoke(this);
}

// Switches off only the tab recorded in currentTab_. While that is -1, the other tabs keep
// whatever state they had.
void CustomizePuzzlePanel::OpenTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabs.size())) return;
  if (index != currentTab_) {
    if (currentTab_ >= 0 && currentTab_ < static_cast<int>(tabs.size()))
      if (Engine::GameObject* old = tabs[static_cast<std::size_t>(currentTab_)].get()) old->SetActive(false);
    currentTab_ = index;
    if (Engine::GameObject* tab = tabs[static_cast<std::size_t>(index)].get()) tab->SetActive(true);
    CurrentTabIndex = index;
  } else if (Engine::GameObject* tab = tabs[static_cast<std::size_t>(index)].get()) {
    tab->SetActive(true);
  }
  for (std::size_t i = 0; i < tabsButtons.size(); ++i)
    if (CustomizeTabButton* b = tabsButtons[i].get()) b->SetButtonActive(static_cast<int>(i) == CurrentTabIndex);
}

void CustomizePuzzlePanel::CloseTab() {
  // CurrentTabIndex keeps its value: with tab 2 open, closing sets currentTab_ to -1, and a later
  // OpenTab(2) takes the full switching branch.
  currentTab_ = -1;
  for (const Engine::Ref<Engine::GameObject>& tab : tabs)
    if (Engine::GameObject* t = tab.get()) t->SetActive(false);
}

void CustomizePuzzlePanel::Exit() {
  if (auto* puzzle = GetComponent<GameWorld::Puzzles::PuzzleCharacter>()) puzzle->Cancel();
}

}  // namespace UI::Lobby
