#pragma once
// Gives the local crewmate a random set of task stations once the roles are known and makes
// every other station unusable for that player. Impostors get no tasks.
#include <limits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/Ability.h"

namespace GameWorld::Puzzles {
class PuzzleAbility;
}

namespace Gameplay {

class GameCycle;

class TasksRandomizer : public Vellumtide::UnitFramework::Ability<GameCycle>,
                        public Vellumtide::LifetimeManagement::ILifetimePerceiver<GameWorld::Puzzles::PuzzleAbility> {
 public:
  ~TasksRandomizer() override;
  static constexpr int kEveryStation = std::numeric_limits<int>::max();

  bool Launched() const { return launched; }
  std::size_t AvailableCount() const { return availablePuzzles.size(); }

  void OnInitialized(GameWorld::Puzzles::PuzzleAbility* station) override;
  void OnDisposed(GameWorld::Puzzles::PuzzleAbility* station) override;

  void GiveTasks(GameCycle* cycle);
  // The assignment itself (run at the end of the frame the roles arrive in).
  void AssignTasks(int count);

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  Engine::Routine AssignmentRoutine(int count);
  std::vector<Engine::Ref<GameWorld::Puzzles::PuzzleAbility>> availablePuzzles;
  bool launched = false;
  bool subscribed = false;
};

}  // namespace Gameplay
