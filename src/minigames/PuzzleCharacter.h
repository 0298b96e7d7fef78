#pragma once
// A minigame: a unit copied from its template for one use at a task station and destroyed by
// the station's option once it has reported. It reports exactly one outcome per use through
// Complited: true solved, false closed or cancelled. It learns nothing about who opened it.
// A meeting that opens while it is up cancels it: every screen goes to the meeting.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "src/framework/units/Ability.h"
#include "src/framework/units/Unit.h"

namespace Gameplay {
class VotingAbility;
}

namespace GameWorld::Puzzles {

class PuzzleCharacter : public Vellumtide::UnitFramework::Unit<PuzzleCharacter> {
 public:
  ~PuzzleCharacter() override;

  Engine::Event<bool> Complited;

  // Raises Complited(false) when anything listens (the vote start closes open minigames so).
  void Cancel();
  // Raises Complited(value) when anything listens.
  void Report(bool solved);

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnMeetingStarted(Gameplay::VotingAbility* voting);

  Engine::Ref<Gameplay::VotingAbility> meeting;
};

using PuzzleCharacterAbility = Vellumtide::UnitFramework::Ability<PuzzleCharacter>;

// Minigames stand far below the deck, on a layer of their own that only their camera draws and
// only their own rays hit: the game's vision, interaction and walkers never meet them.
inline constexpr int kPuzzleLayer = 12;
inline constexpr int kPuzzleMask = 1 << kPuzzleLayer;
inline constexpr float kPuzzleDepth = -500.0f;

}  // namespace GameWorld::Puzzles
