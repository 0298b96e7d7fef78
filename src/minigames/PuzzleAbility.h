#pragma once
// A task station: an interactable with one or more minigame options. Each activation draws one
// option; using the station freezes the user's input and opens that option's minigame. Success
// counts one completed task and makes the station unusable for good; failure releases it.
#include "engine/core/Ref.h"
#include "src/characters/InteractableObject.h"

namespace GameWorld::Characters {
class Character;
}

namespace GameWorld::Puzzles {

class PuzzleOption;

class PuzzleAbility : public Interactable::InteractableAbility {
 public:
  ~PuzzleAbility() override;

  // Offered as a regular task (false on the emergency button and the repair stations).
  bool addToTasks = true;
  // A success counts one completed task and retires the station (false on the emergency button,
  // which is used again and again and is nobody's task).
  bool countsAsTask = true;

  PuzzleOption* TargetPuzzle() const { return targetPuzzle.get(); }
  Characters::Character* TargetUser() const { return targetUser.get(); }

  void ActivateMinigame(Characters::Character* user);
  void OnComplite(bool complete);

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  Engine::Ref<PuzzleOption> targetPuzzle;
  Engine::Ref<Characters::Character> targetUser;
  bool subscribed = false;
};

}  // namespace GameWorld::Puzzles
