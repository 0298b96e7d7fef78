#pragma once
// The abilities most minigame templates carry: a close button that gives up, hiding the game's
// HUD while the minigame is open, and the "Completed" notification on success.
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Engine {
class Button;
class GameObject;
class Text;
}  // namespace Engine

namespace GameWorld::Puzzles {

// Closing raises the minigame's Complited(false) (only if anything listens).
class CloseUIPuzzle : public PuzzleCharacterAbility {
 public:
  ~CloseUIPuzzle() override;
  Engine::Ref<Engine::Button> closeButton;  // configured, on the minigame's own canvas

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  void Close();
  Engine::Ref<Engine::Button> subscribedTo;
};

// The HUD root is hidden while the minigame lives and comes back whatever ends it.
class HideGameUIAbility : public PuzzleCharacterAbility {
 public:
  ~HideGameUIAbility() override;

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  void ShowHud(bool outcome);
  void SetHudActive(bool active);
  bool subscribed = false;
};

// The notification's texts (on the notification template's root).
class NotificationInfo : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~NotificationInfo() override;
  Engine::Ref<Engine::Text> title;
  Engine::Ref<Engine::Text> description;
};

// On success: a notification with the minigame's name and "Completed" under the HUD root for
// three seconds, scaled against the HUD canvas's scale factor.
class PuzzleCheckAbility : public PuzzleCharacterAbility {
 public:
  ~PuzzleCheckAbility() override;
  static constexpr float kShowSeconds = 3.0f;
  const Engine::TemplateBase* puzzleComleteNotification = nullptr;  // configured

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  void OnComplited(bool solved);
  bool subscribed = false;
};

// The uniform scale of a notification on a canvas of scale factor s: 1/s above 1, s otherwise.
float NotificationScale(float scaleFactor);

}  // namespace GameWorld::Puzzles
