/*
 * Listens for clicks on a button and passes openPanelName to the controller as a trigger, with an
 * optional click sound. Awake finds the button and controller and attaches both listeners;
 * OnDestroy detaches them. The two have separate handles and tokens, so Deactivate stops the
 * trigger while the sound goes on.
 */
#include "src/ui/UIPanelButton.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "src/ui/UIStateController.h"
#include "src/ui/WidgetAccess.h"

namespace Packages::UIController {

namespace {
UIPanelButton::SoundPlayer& Player() {
  // Built on first use, so a SetSoundPlayer call during static start-up finds it constructed.
  static UIPanelButton::SoundPlayer player;
  return player;
}
void ResetStatics() {
  Player() = nullptr;
}
void OnLoad() {
  Engine::Runtime::AddShutdownHook(ResetStatics);
}
ENGINE_ON_LOAD(OnLoad);
}  // namespace

UIPanelButton::UIPanelButton() = default;
UIPanelButton::~UIPanelButton() = default;

void UIPanelButton::SetSoundPlayer(SoundPlayer player) {
  Player() = std::move(player);
}

void UIPanelButton::Awake() {
  if (button == nullptr) button = Widgets::ButtonOf(gameObject());
  if (uiStateController == nullptr) uiStateController = gameObject()->GetComponentInParent<UIStateController>(true);
  if (onClickSFX && button != nullptr) {
    // Remembers the button actually used, since the public button field may point elsewhere by
    // OnDestroy. The listener captures this and has to be removed before the component goes.
    soundButton_.reset(button.get());
    soundToken_ = Widgets::AddClickListener(button.get(), [this] { PlayClickSound(); });
  }
  Activate();
}

void UIPanelButton::OnDestroy() {
  Deactivate();
  if (Engine::Button* b = soundButton_.get(); b != nullptr && soundToken_ != 0)
    Widgets::RemoveClickListener(b, soundToken_);
  soundButton_.reset();
  soundToken_ = 0;
}

void UIPanelButton::PlayClickSound() {
  // The player is looked up at each click, so it may be set after Awake.
  if (onClickSFX && Player()) Player()(onClickSFX);
}

void UIPanelButton::Activate() {
  // A locked button is marked active too, so nothing attaches it later: it never fires.
  if (!isActive && !lockAutoActivate) {
    if (button != nullptr) {
      clickButton_.reset(button.get());
      clickToken_ = Widgets::AddClickListener(button.get(), [this] { OnButtonClick(); });
    } else {
      Engine::Debug::LogError("UIPanelButton without a button", this);
    }
  }
  isActive = true;
}

// Clearing isActive lets a later Activate attach again.
void UIPanelButton::Deactivate() {
  // The button may have gone first (destroyed on its own).
  if (Engine::Button* b = clickButton_.get(); isActive && b != nullptr && clickToken_ != 0)
    Widgets::RemoveClickListener(b, clickToken_);
  clickButton_.reset();
  clickToken_ = 0;
  isActive = false;
}

void UIPanelButton::OnButtonClick() {
  if (uiStateController == nullptr) {
    Engine::Debug::LogError("UIPanelButton without a UIStateController: " + openPanelName, this);
    return;
  }
  uiStateController->SetTrigger(openPanelName);
}

}  // namespace Packages::UIController
