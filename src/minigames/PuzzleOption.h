#pragma once
// One minigame a task station may open. The station draws one of its options on activation;
// Play copies the option's template as a fresh top-level minigame, Complete relays the outcome to
// the option's own listeners (the station, the task record, a repair tag, in that order) and then
// destroys the copy at the end of the frame.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "src/framework/units/AbilityOption.h"

namespace GameWorld::Puzzles {

class PuzzleAbility;
class PuzzleCharacter;

class PuzzleOption : public Vellumtide::UnitFramework::AbilityOption<PuzzleAbility> {
 public:
  ~PuzzleOption() override;

  // true: the task was completed; false: the minigame was closed without success.
  Engine::Event<bool> Complited;
  // The minigame template (configured).
  const Engine::Template<PuzzleCharacter>* puzzleTemplate = nullptr;
  // The option kind, the task's display name ("RepairsPuzzle"); configured from the map's data.
  std::string kindName = "PuzzleOption";

  PuzzleCharacter* Puzzle() const { return puzzle.get(); }
  const std::string& TypeName() const { return kindName; }

  // Opens a fresh copy of the template; a derived kind calls this first, then sets its copy up.
  virtual void Play();
  // Relays the outcome, then destroys the copy (once) at the end of the frame.
  virtual void Complete(bool complete);

 private:
  Engine::Ref<PuzzleCharacter> puzzle;
};

}  // namespace GameWorld::Puzzles
