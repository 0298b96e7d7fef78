#pragma once
// The customisation station's screen: a tabbed panel beside a live picture of the player's own
// character. It remembers the last opened tab for the rest of the run, closes its tabs while the
// screen's orientation is one it does not allow, and leaving it closes the minigame unsolved.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/ui/ScreenOrientationMask.h"

namespace Engine {
class Button;
class GameObject;
class Image;
}  // namespace Engine
namespace Packages::UIController {
class ScreenManager;
}

namespace UI::Lobby {

class CustomizeTabButton final : public Engine::Behaviour {
 public:
  ~CustomizeTabButton() override;
  Engine::Event<CustomizeTabButton*> Clicked;
  // Configuration: how the button looks for the open tab and for the others.
  Engine::Color activeColor{1.0f, 1.0f, 1.0f, 1.0f};
  Engine::Color inactiveColor{0.55f, 0.58f, 0.64f, 1.0f};
  Engine::Ref<Engine::Image> image;
  Engine::Ref<Engine::Button> button;

  void SetButtonActive(bool isActive);
  bool IsShownActive() const { return shownActive_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::uint64_t token_ = 0;
  bool shownActive_ = false;
};

class CustomizePuzzlePanel final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  // The tab opened last, for as long as the application runs.
  static int CurrentTabIndex;

  ~CustomizePuzzlePanel() override;

  // Configuration: tabs and their buttons, index-aligned; the orientations the panel allows.
  std::vector<Engine::Ref<Engine::GameObject>> tabs;
  std::vector<Engine::Ref<CustomizeTabButton>> tabsButtons;
  Engine::Ref<Engine::Button> exitButton;
  Packages::UIController::ScreenOrientationMask orientationMask = Packages::UIController::ScreenOrientationMask::Both;

  // Raised after the panel re-evaluated the screen's orientation.
  Engine::Event<CustomizePuzzlePanel*> OrientationChanged;

  void OpenTab(int index);
  void CloseTab();
  // Closes the customisation minigame as not solved.
  void Exit();
  int CurrentTab() const { return currentTab_; }
  bool IsOrientationValid() const;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnScreenOrientationChanged(Packages::UIController::ScreenManager* manager);
  int currentTab_ = -1;
  std::vector<std::uint64_t> clickTokens_;
  std::uint64_t orientationToken_ = 0;
  std::uint64_t exitToken_ = 0;
};

}  // namespace UI::Lobby
