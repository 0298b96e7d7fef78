#pragma once
// Turns a button press into a trigger of the UI state machine (`openPanelName`).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class AudioClip;
class Button;
}  // namespace Engine

namespace Packages::UIController {

class UIStateController;

class UIPanelButton final : public Engine::Behaviour {
 public:
  using SoundPlayer = std::function<void(const std::shared_ptr<Engine::AudioClip>&)>;

  UIPanelButton();
  ~UIPanelButton() override;

  void Activate();
  void Deactivate();
  void OnButtonClick();

  // How click sounds reach the audio manager (which sets it when it starts; null plays nothing).
  static void SetSoundPlayer(SoundPlayer player);

  // Configuration.
  std::string openPanelName;
  Engine::Ref<Engine::Button> button;                // defaults to the button on this object
  Engine::Ref<UIStateController> uiStateController;  // defaults to the nearest one above
  bool lockAutoActivate = false;
  std::shared_ptr<Engine::AudioClip> onClickSFX;

  bool isActive = false;

  void Awake() override;
  void OnDestroy() override;

 private:
  void PlayClickSound();
  Engine::Ref<Engine::Button> clickButton_;  // where OnButtonClick is attached
  Engine::Ref<Engine::Button> soundButton_;
  std::uint64_t clickToken_ = 0;
  std::uint64_t soundToken_ = 0;
};

}  // namespace Packages::UIController
