/*
 * Runs a task station from use to outcome. Activation draws one option and subscribes to both the
 * station's use event and that option's outcome event. A use then freezes the user's input,
 * remembers the user and lets the option open its copy. The outcome returns through the option to
 * OnComplite, which settles the task count and releases the user. targetPuzzle and targetUser
 * carry the state between these calls.
 */
#include "src/minigames/PuzzleAbility.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "src/characters/Character.h"
#include "src/characters/InputAbility.h"
#include "src/characters/RenderAbility.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameCycle.h"
#include "src/minigames/PuzzleOption.h"

namespace GameWorld::Puzzles {

VELLUMTIDE_LIFETIME_TYPE(PuzzleAbility, Interactable::InteractableAbility);

PuzzleAbility::~PuzzleAbility() = default;

namespace {

// OnComplite may find no user any more, so a null pointer still gives a printable text.
std::string UserText(const Characters::Character* user) {
  return user != nullptr ? std::to_string(user->OwnerActorNumber()) : std::string("nobody");
}

// The user must not be null, and both callers check that first. A character without a
// RenderAbility or an animator simply shows no pose.
void SetInAction(Characters::Character* user, bool value) {
  auto* render = user->GetAbility<Characters::RenderAbility>();
  if (render != nullptr && render->animator != nullptr) render->animator->SetBool("inAction", value);
}

}  // namespace

void PuzzleAbility::OnActivated() {
  Interactable::InteractableAbility::OnActivated();
  // The flag stops a repeated activation from drawing again, which would leave this handler
  // attached to the option drawn before.
  if (Unit() == nullptr || subscribed) return;
  const std::vector<PuzzleOption*> options = GetOptions<PuzzleOption>();
  if (options.empty()) {
    Engine::Debug::LogError("Task station has no minigame option", this);
    return;
  }
  // A fresh draw on every activation and on every device: tasks are each player's own.
  PuzzleOption* drawn =
      options.size() == 1
          ? options.front()
          : options[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(options.size())))];
  // Remembered so that OnDeactivated unsubscribes from the option drawn here.
  targetPuzzle.reset(drawn);
  Unit()->OnUsed.Add(this, &PuzzleAbility::ActivateMinigame);
  drawn->Complited.Add(this, &PuzzleAbility::OnComplite);
  subscribed = true;
}

void PuzzleAbility::OnDeactivated() {
  Interactable::InteractableAbility::OnDeactivated();
  if (!subscribed) return;
  subscribed = false;
  if (Unit() != nullptr) Unit()->OnUsed.Remove(this, &PuzzleAbility::ActivateMinigame);
  if (PuzzleOption* option = targetPuzzle.get()) option->Complited.Remove(this, &PuzzleAbility::OnComplite);
}

void PuzzleAbility::ActivateMinigame(Characters::Character* user) {
  PuzzleOption* option = targetPuzzle.get();
  if (option == nullptr || user == nullptr) return;
  // One minigame per station at a time: a second use while one is open changes nothing.
  if (option->Puzzle() != nullptr) return;
  SetInAction(user, true);
  // The station passes itself as the deactivator, and OnComplite must hand the same pointer to
  // RemoveDeactivator.
  if (auto* input = user->GetAbility<Characters::InputAbility>()) input->AddDeactivator(this);
  Engine::Debug::Log("Activate " + std::to_string(GetInstanceID()) + " by " + UserText(user));
  // Set before the option plays, because the failed-open path below calls OnComplite, which
  // releases whoever is stored here.
  targetUser.reset(user);
  option->Play();
  // A template that failed to open leaves nothing to report: release the user at once.
  if (option->Puzzle() == nullptr) OnComplite(false);
}

// Reached from the option's Complited or directly from ActivateMinigame when nothing opened. The
// option has already let go of its copy when it raises the event, so after a cancel the station
// can be used again at once.
void PuzzleAbility::OnComplite(bool complete) {
  Characters::Character* user = targetUser.get();
  if (complete) {
    Engine::Debug::Log("Complete " + std::to_string(GetInstanceID()) + " by " + UserText(user));
    // When this is false, a success changes neither the count nor canInteract, and the station
    // stays usable.
    if (countsAsTask) {
      if (Gameplay::GameCycle* cycle = Gameplay::GameCycle::Instance())
        cycle->SetCompliteTasks(cycle->CompliteTasks() + 1);
      if (Unit() != nullptr) Unit()->canInteract = false;
    }
  } else {
    Engine::Debug::Log("Cancel " + std::to_string(GetInstanceID()) + " by " + UserText(user));
  }
  if (user != nullptr) {
    SetInAction(user, false);
    if (auto* input = user->GetAbility<Characters::InputAbility>()) input->RemoveDeactivator(this);
  }
  targetUser.reset();
}

}  // namespace GameWorld::Puzzles
