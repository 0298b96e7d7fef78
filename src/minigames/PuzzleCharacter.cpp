/*
 * Ties an open minigame to the match's meetings and sends its endings through one outcome event.
 * Initialize subscribes to the voting ability if there is one, and Dispose undoes that. A meeting
 * start becomes Cancel, which is a Report of false.
 */
#include "src/minigames/PuzzleCharacter.h"

#include "engine/core/Log.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameCycle.h"
#include "src/match/VotingAbility.h"

namespace GameWorld::Puzzles {

VELLUMTIDE_LIFETIME_TYPE(PuzzleCharacter, Vellumtide::UnitFramework::Unit<PuzzleCharacter>);

PuzzleCharacter::~PuzzleCharacter() = default;

void PuzzleCharacter::Initialize() {
  Unit::Initialize();
  // Only a match has meetings; the lobby's minigames (customisation) never hear of one.
  Gameplay::GameCycle* cycle = Gameplay::GameCycle::Instance();
  Gameplay::VotingAbility* voting = cycle != nullptr ? cycle->GetAbility<Gameplay::VotingAbility>() : nullptr;
  if (voting == nullptr) return;
  voting->MeetingStarted.Add(this, &PuzzleCharacter::OnMeetingStarted);
  // Dispose unsubscribes through this reference without looking up the cycle again; outside a
  // match it stays null and there is nothing to undo.
  meeting.reset(voting);
}

void PuzzleCharacter::Dispose() {
  if (Gameplay::VotingAbility* voting = meeting.get())
    voting->MeetingStarted.Remove(this, &PuzzleCharacter::OnMeetingStarted);
  meeting.reset(nullptr);
  Unit::Dispose();
}

void PuzzleCharacter::OnMeetingStarted(Gameplay::VotingAbility*) {
  // A copy that has reported lives on until the end of the frame, and a meeting starting in that
  // gap must not cancel it.
  if (gameObject()->IsDestroyRequested()) return;
  Engine::Debug::Log("Meeting closes the minigame " + gameObject()->name());
  Cancel();
}

void PuzzleCharacter::Cancel() {
  Report(false);
}

// Keeps no record of earlier calls. An outcome counts once because PuzzleOption removes its
// handler at the first report.
void PuzzleCharacter::Report(bool solved) {
  if (Complited.empty()) return;
  Complited.Invoke(solved);
}

}  // namespace GameWorld::Puzzles
