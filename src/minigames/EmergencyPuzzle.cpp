/*
 * Drives an emergency button whose cap and status line follow the match's emergency meeting
 * ability. Activation starts a local cooldown from the time the room still has to wait; the
 * cooldown's events and the OnUpdate polling both refresh the text, and AnimateCap opens the cap
 * only when no wait is left and a meeting remains. A click is raycast in PressAt, and a hit on the
 * button reports success to the unit. On the station's side EmergencyPuzzle::Complete launches the
 * meeting.
 */
#include "src/minigames/EmergencyPuzzle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "src/characters/InteractableObject.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"
#include "src/match/EmergencyMeetingAbility.h"
#include "src/match/GameCycle.h"
#include "src/minigames/CooldownAbility.h"
#include "src/minigames/PuzzleAbility.h"

namespace GameWorld::Puzzles {

using Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates;
using Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates;

VELLUMTIDE_LIFETIME_TYPE(EmergencyPuzzleCharacterAbility, PuzzleCharacterAbility);
VELLUMTIDE_LIFETIME_TYPE(EmergencyPuzzle, PuzzleOption);

EmergencyPuzzleCharacterAbility::~EmergencyPuzzleCharacterAbility() = default;
EmergencyPuzzle::~EmergencyPuzzle() = default;

namespace {

// Gives null when there is no game cycle, so callers have to handle a missing ability.
Gameplay::EmergencyMeetingAbility* MeetingAbility() {
  Gameplay::GameCycle* cycle = Gameplay::GameCycle::Instance();
  return cycle != nullptr ? cycle->GetAbility<Gameplay::EmergencyMeetingAbility>() : nullptr;
}

}  // namespace

void EmergencyPuzzleCharacterAbility::OnActivated() {
  PuzzleCharacterAbility::OnActivated();
  PuzzleCharacter* unit = Unit();
  // Without a unit, subscribed stays false, so a later activation can still set things up; once it
  // is true, the handlers are not added twice.
  if (unit == nullptr || subscribed) return;
  meetingAbility.reset(MeetingAbility());
  cooldown.reset(unit->GetAbility<CooldownPuzzleCharacterAbility>());
  if (CooldownPuzzleCharacterAbility* c = cooldown.get()) {
    c->CooldownStarted.Add(this, &EmergencyPuzzleCharacterAbility::OnCooldownStarted);
    c->CooldownEnded.Add(this, &EmergencyPuzzleCharacterAbility::OnCooldownEnded);
  }
  subscribed = true;
  // Puts the cap in its shut pose at once and clears capOpen, which AnimateCap needs before it
  // will start a swing.
  CloseCap();
  const Gameplay::EmergencyMeetingAbility* meetings = meetingAbility.get();
  const float wait = meetings != nullptr ? meetings->LeftCooldown() : 0.0f;
  // StartCooldown raises CooldownStarted, whose handler shuts the cap and writes the text, so only
  // the other branch has to do both itself.
  if (wait > 0.0f && cooldown) {
    cooldown.get()->StartCooldown(wait);
  } else {
    UpdateText();
    AnimateCap();
  }
  EnableUpdates(this);
}

void EmergencyPuzzleCharacterAbility::OnDeactivated() {
  DisableUpdates(this);
  if (subscribed) {
    if (CooldownPuzzleCharacterAbility* c = cooldown.get()) {
      c->CooldownStarted.Remove(this, &EmergencyPuzzleCharacterAbility::OnCooldownStarted);
      c->CooldownEnded.Remove(this, &EmergencyPuzzleCharacterAbility::OnCooldownEnded);
    }
    subscribed = false;
  }
  // Stops a half-finished swing, which would otherwise go on turning the cap after deactivation.
  if (capTransform) Engine::Tweens::Kill(capTransform.get());
  PuzzleCharacterAbility::OnDeactivated();
}

void EmergencyPuzzleCharacterAbility::UpdateText() {
  const Gameplay::EmergencyMeetingAbility* meetings = meetingAbility.get();
  const float wait = meetings != nullptr ? meetings->LeftCooldown() : 0.0f;
  // Set before the check for a text object, because OnUpdate and OnCooldownEnded decide about the
  // cap from counting even when there is no line to write.
  counting = wait > 0.0f;
  if (meetingsText == nullptr) return;
  if (counting) {
    // Rounds up, so 4.2 seconds left reads as 5 and the countdown never shows 0. The text is
    // rewritten only when this whole number changes.
    const int seconds = static_cast<int>(std::ceil(wait));
    if (seconds == shownSeconds) return;
    shownSeconds = seconds;
    // No real count is -1, so clearing the other line's cache forces a write when the text
    // switches back: 2 meetings left before a countdown is written again after it.
    shownLeft = -1;
    meetingsText->set_text("Crewmates must wait " + std::to_string(seconds) + "s before next emergency meeting");
    meetingsText->set_color(warningColor);
    return;
  }
  const int left = meetings != nullptr ? std::max(0, meetings->LeftMeetings()) : 0;
  if (left == shownLeft) return;
  shownLeft = left;
  shownSeconds = -1;
  meetingsText->set_text("You have " + std::to_string(left) + " emergency meetings left");
  meetingsText->set_color(left != 0 ? readyColor : warningColor);
}

void EmergencyPuzzleCharacterAbility::LaunchEmergency() {
  if (Unit() != nullptr) Unit()->Report(true);
}

void EmergencyPuzzleCharacterAbility::ExitEmergency() {
  if (Unit() != nullptr) Unit()->Report(false);
}

bool EmergencyPuzzleCharacterAbility::PressAt(const Engine::Vector2& screenPoint) {
  if (camera == nullptr || buttonCollider == nullptr) return false;
  Engine::RaycastHit hit;
  if (!Engine::Physics::Raycast(camera->ScreenPointToRay(Engine::Vector3(screenPoint.x, screenPoint.y, 0.0f)), hit,
                                Engine::Physics::kInfinity, puzzleLayer))
    return false;
  // The shut cap stands in front of the button and takes the ray.
  if (hit.collider != buttonCollider.get()) return false;
  LaunchEmergency();
  return true;
}

void EmergencyPuzzleCharacterAbility::OnUpdate() {
  // UpdateText recomputes counting, so the inner check passes once, on the frame the wait runs
  // out.
  if (counting) {
    UpdateText();
    if (!counting) AnimateCap();  // the room's cooldown is over (whichever count ends first)
  }
  if (Engine::Input::GetMouseButtonDown(0)) {
    const Engine::Vector3 at = Engine::Input::mousePosition();
    PressAt(Engine::Vector2(at.x, at.y));
  }
}

void EmergencyPuzzleCharacterAbility::OnCooldownStarted(CooldownPuzzleCharacterAbility*) {
  CloseCap();
  UpdateText();
}

void EmergencyPuzzleCharacterAbility::OnCooldownEnded(CooldownPuzzleCharacterAbility*) {
  UpdateText();
  // The local count and the room's are separate. If the room still has 0.02 seconds left here,
  // counting stays true and OnUpdate opens the cap later.
  if (!counting) AnimateCap();
}

void EmergencyPuzzleCharacterAbility::AnimateCap() {
  const Gameplay::EmergencyMeetingAbility* meetings = meetingAbility.get();
  // Still waiting (the minigame's own count may end a frame early) or nothing left: shut.
  if (meetings == nullptr || meetings->LeftMeetings() <= 0 || meetings->LeftCooldown() > 0.0f) {
    CloseCap();
    return;
  }
  // OnUpdate and OnCooldownEnded can both get here as a wait ends; the second call must not start
  // the swing again.
  if (capOpen) return;
  capOpen = true;
  if (capTransform) Engine::Tweens::LocalRotate(capTransform.get(), openCapEuler, kCapSeconds);
}

void EmergencyPuzzleCharacterAbility::CloseCap() {
  capOpen = false;
  if (!capTransform) return;
  // The tween has to go first, or a running swing would overwrite the shut pose on its next step.
  Engine::Tweens::Kill(capTransform.get());
  capTransform->set_localRotation(Engine::Quat::Euler(closedCapEuler.x, closedCapEuler.y, closedCapEuler.z));
}

void EmergencyPuzzle::Complete(bool complete) {
  // A copy reports once: only the first outcome of the open copy calls a meeting.
  const bool open = Puzzle() != nullptr;
  if (complete && open) {
    if (Gameplay::EmergencyMeetingAbility* meetings = MeetingAbility()) meetings->LaunchMeeting();
  }
  PuzzleOption::Complete(complete);
  // Done for either outcome and after the base class has finished, so closing the minigame without
  // a press also leaves the station usable.
  if (PuzzleAbility* station = Ability(); station != nullptr && station->Unit() != nullptr)
    station->Unit()->canInteract = true;
}

}  // namespace GameWorld::Puzzles
