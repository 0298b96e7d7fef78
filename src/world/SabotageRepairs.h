#pragma once
// Repairable sabotages: the repair stations (ordinary task stations marked with a tag that wakes
// them for a run and adds their red line to the task list), the base that counts the repairs of
// one run and ends the sabotage when all are done, and the lights and communications kinds.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "src/characters/InteractableObject.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace GameWorld::Puzzles {
class PuzzleAbility;
class PuzzleOption;
}  // namespace GameWorld::Puzzles

namespace GameWorld::Interactable {

class LaunchSabotageInteractableAbility;
class StationMapData;

// On a repair station. Dormant (unusable, its station ability held back) until a run launches it.
class SabotagePuzzleTag : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~SabotagePuzzleTag() override;

  Engine::Event<SabotagePuzzleTag*> Completed;
  Engine::Ref<const StationMapData> data;  // configured

  Puzzles::PuzzleAbility* Puzzle() const { return puzzle.get(); }
  Puzzles::PuzzleOption* TargetPuzzle() const { return targetPuzzle.get(); }
  bool IsLaunched() const { return launched; }

  // Wakes the station with a fresh minigame and adds its sabotage line to the task list.
  void LaunchPuzzle();
  // Puts the station back to sleep: closes a repair minigame open now, removes its line. Does
  // not raise Completed.
  void DisablePuzzle();

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnCompleted(bool isDone);
  void Sleep();
  InteractableObject* Station() const;

  Engine::Ref<Puzzles::PuzzleAbility> puzzle;
  Engine::Ref<Puzzles::PuzzleOption> targetPuzzle;
  bool launched = false;
};

class PuzzlesSabotageInteractableAbility : public InteractableAbility {
 public:
  ~PuzzlesSabotageInteractableAbility() override;
  static constexpr std::size_t kMaxPuzzles = 16;

  std::vector<Engine::Ref<SabotagePuzzleTag>> puzzles;  // configured
  std::vector<const SabotagePuzzleTag*> completePuzzles;
  Engine::Ref<LaunchSabotageInteractableAbility> launchAbility;

  // Subscribes to the launch and the tags (the builder calls it once all exist).
  void Bind();
  // A repair made on another device: its station closes here and counts toward this run. The
  // device that made it normally reports the end; counting it here as well means a lost end
  // report still ends the sabotage once every repair is known.
  void CountRemoteRepair(SabotagePuzzleTag* tag);
  // Bit i: puzzles[i] repaired in this run.
  unsigned RepairedMask() const;
  bool IsRepaired(const SabotagePuzzleTag* tag) const;

 protected:
  void Dispose() override;
  virtual void OnLaunched(LaunchSabotageInteractableAbility* station);
  virtual void OnDiscarded(LaunchSabotageInteractableAbility* station);

 private:
  void OnCompleted(SabotagePuzzleTag* tag);
  bool Count(const SabotagePuzzleTag* tag);
  bool bound = false;
};

// Lights: crewmates see half of the smallest vision the room allows until it is repaired.
class ElectricitySabotageInteractableAbility : public PuzzlesSabotageInteractableAbility {
 public:
  ~ElectricitySabotageInteractableAbility() override;
  bool IsDark() const { return dark; }

 protected:
  void OnLaunched(LaunchSabotageInteractableAbility* station) override;
  void OnDiscarded(LaunchSabotageInteractableAbility* station) override;

 private:
  bool dark = false;
};

// Communications: the regular task lines (and their map markers) are hidden while it runs.
class CommunicationPuzzlesSabotageAbility : public PuzzlesSabotageInteractableAbility {
 public:
  ~CommunicationPuzzlesSabotageAbility() override;
  bool IsLaunched() const { return isLaunched; }

 protected:
  void OnLaunched(LaunchSabotageInteractableAbility* station) override;
  void OnDiscarded(LaunchSabotageInteractableAbility* station) override;

 private:
  bool isLaunched = false;
};

// Whether any repairable sabotage runs now (the emergency button waits for its end).
bool AnyRepairableSabotageRunning();

}  // namespace GameWorld::Interactable
