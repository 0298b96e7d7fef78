/*
 * Connects a minigame's shared extras to its outcome event. The close button feeds a false outcome
 * in, while the HUD and notification abilities react to whatever outcome is reported. The three
 * abilities subscribe on activation and unsubscribe on deactivation, and a stored flag or
 * reference keeps a repeated activation from adding a handler twice.
 */
#include "src/minigames/PuzzleStandardAbilities.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/hud/UICharacter.h"

namespace GameWorld::Puzzles {

VELLUMTIDE_LIFETIME_TYPE(CloseUIPuzzle, PuzzleCharacterAbility);
VELLUMTIDE_LIFETIME_TYPE(HideGameUIAbility, PuzzleCharacterAbility);
VELLUMTIDE_LIFETIME_TYPE(NotificationInfo, Vellumtide::LifetimeManagement::LifetimeBehaviour);
VELLUMTIDE_LIFETIME_TYPE(PuzzleCheckAbility, PuzzleCharacterAbility);

CloseUIPuzzle::~CloseUIPuzzle() = default;
HideGameUIAbility::~HideGameUIAbility() = default;
NotificationInfo::~NotificationInfo() = default;
PuzzleCheckAbility::~PuzzleCheckAbility() = default;

void CloseUIPuzzle::OnActivated() {
  PuzzleCharacterAbility::OnActivated();
  if (closeButton == nullptr || subscribedTo) return;
  closeButton->onClick.Add(this, &CloseUIPuzzle::Close);
  // Kept apart from closeButton, which is public and can be reassigned, so that the handler is
  // removed from the button that received it. It also serves as the guard against subscribing
  // twice.
  subscribedTo.reset(closeButton.get());
}

void CloseUIPuzzle::OnDeactivated() {
  PuzzleCharacterAbility::OnDeactivated();
  if (Engine::Button* button = subscribedTo.get()) button->onClick.Remove(this, &CloseUIPuzzle::Close);
  subscribedTo.reset();
}

void CloseUIPuzzle::Close() {
  if (Unit() != nullptr) Unit()->Report(false);
}

void HideGameUIAbility::SetHudActive(bool active) {
  // The canvas stops drawing and taking pointers; the HUD unit itself stays alive, so the
  // buttons keep their activators and the keys beside them stay gated.
  Gameplay::UI::UICharacter* hud = Gameplay::UI::UICharacter::Instance();
  if (hud == nullptr) return;
  if (Engine::Canvas* canvas = hud->Canvas()) canvas->set_enabled(active);
}

void HideGameUIAbility::OnActivated() {
  PuzzleCharacterAbility::OnActivated();
  SetHudActive(false);
  if (Unit() != nullptr && !subscribed) {
    // Brings the HUD back as soon as an outcome is reported, without waiting for the copy to be
    // destroyed at the end of the frame.
    Unit()->Complited.Add(this, &HideGameUIAbility::ShowHud);
    subscribed = true;
  }
}

void HideGameUIAbility::OnDeactivated() {
  PuzzleCharacterAbility::OnDeactivated();
  if (Unit() != nullptr && subscribed) Unit()->Complited.Remove(this, &HideGameUIAbility::ShowHud);
  subscribed = false;
  // Runs whether or not the ability was subscribed, since activation hides the HUD even without a
  // unit. It covers endings that report no outcome; after ShowHud it merely sets the same state
  // again.
  SetHudActive(true);
}

void HideGameUIAbility::ShowHud(bool /*outcome*/) {
  SetHudActive(true);
}

// A factor of 2 gives 0.5, and a factor of 0.5 also gives 0.5. Both branches meet at 1, so the
// result never exceeds 1.
float NotificationScale(float scaleFactor) {
  if (scaleFactor > 1.0f) return 1.0f / scaleFactor;
  return scaleFactor;
}

void PuzzleCheckAbility::OnActivated() {
  PuzzleCharacterAbility::OnActivated();
  if (Unit() != nullptr && !subscribed) {
    Unit()->Complited.Add(this, &PuzzleCheckAbility::OnComplited);
    subscribed = true;
  }
}

void PuzzleCheckAbility::OnDeactivated() {
  PuzzleCharacterAbility::OnDeactivated();
  if (Unit() != nullptr && subscribed) Unit()->Complited.Remove(this, &PuzzleCheckAbility::OnComplited);
  subscribed = false;
}

void PuzzleCheckAbility::OnComplited(bool solved) {
  if (!solved || puzzleComleteNotification == nullptr || Unit() == nullptr) return;
  Gameplay::UI::UICharacter* hud = Gameplay::UI::UICharacter::Instance();
  if (hud == nullptr) return;
  // Parented to the HUD and not to the minigame, so the note outlives the copy, which the option
  // destroys right after the outcome.
  Engine::GameObject* note = puzzleComleteNotification->InstantiateObject(hud->transform());
  if (note == nullptr) return;
  const Engine::Canvas* canvas = hud->Canvas();
  // Without a canvas the factor is taken as 1, which gives a scale of 1.
  const float scale = NotificationScale(canvas != nullptr ? canvas->scaleFactor() : 1.0f);
  note->transform()->set_localScale(Engine::Vector3(scale, scale, scale));
  // The texts are optional: a note lacking NotificationInfo or either text is still shown for its
  // full time.
  if (auto* info = note->GetComponentInChildren<NotificationInfo>(true)) {
    if (info->title != nullptr) info->title->set_text(Unit()->gameObject()->name());
    if (info->description != nullptr) info->description->set_text("Completed");
  }
  // The removal is scheduled here because this ability goes away with the minigame and could not
  // do it later.
  Engine::Object::Destroy(note, kShowSeconds);
}

}  // namespace GameWorld::Puzzles
