#pragma once
// The local player's task list (tasks, sabotage repairs, the impostor's reminder line) and the
// room-wide progress: every client publishes its completed and total counts, every client sums
// what all clients published. The sum goes to the match object, whose task victory reads it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "src/framework/units/Ability.h"

namespace GameWorld::Puzzles {
class PuzzleOption;
}
namespace Service {
struct PlayerInfo;
}
namespace Gameplay::Networking {
struct MessageInfo;
}

namespace Gameplay {

class GameCycle;

// One entry of the list. Created by AddTask only; the list owns it.
class Task {
 public:
  Engine::Event<Task*> Completed;
  std::string name;
  bool isComplete = false;
  bool isSabotage = false;
  // Seconds left before a critical sabotage ends the match, shown with the line; negative: none.
  float countdown = -1.0f;
  GameWorld::Puzzles::PuzzleOption* Puzzle() const { return puzzle.get(); }
  bool HasPuzzle() const { return hadPuzzle; }

 private:
  friend class TasksListAbility;
  void OnPuzzleComplited(bool complete);
  Engine::Ref<GameWorld::Puzzles::PuzzleOption> puzzle;
  bool hadPuzzle = false;
};

struct PlayerTasksProgress {
  std::uint8_t playerID = 0;
  std::uint8_t completeTasks = 0;
  std::uint8_t totalTasks = 0;
  int actor = 0;  // the whole actor number, so the entry leaves with its player
};

class TasksListAbility : public Vellumtide::UnitFramework::Ability<GameCycle> {
 public:
  ~TasksListAbility() override;
  // A room never holds more players than this; more publishers are refused.
  static constexpr std::size_t kMaxProgresses = 64;
  static constexpr const char* kImpostorLine = "Sabotage and kill everyone";

  Engine::Event<TasksListAbility*> ProgressChanged;
  Engine::Event<TasksListAbility*, Task*> TaskAdded;
  Engine::Event<TasksListAbility*, Task*> TaskComplete;
  Engine::Event<TasksListAbility*, Task*> TaskRemoved;

  void AddTask(GameWorld::Puzzles::PuzzleOption* puzzle, const std::string& name, bool isSabotage);
  void RemoveTask(GameWorld::Puzzles::PuzzleOption* puzzle);
  std::vector<Task*> GetTasks() const;
  // The entry of an option, or null.
  Task* FindTask(const GameWorld::Puzzles::PuzzleOption* puzzle) const;
  const std::vector<PlayerTasksProgress>& Progresses() const { return progresses; }
  float TasksProgressNormalized() const { return tasksProgressNormalized; }

  // The local counts: entries with a minigame that are not repairs.
  int CompletedCount() const;
  int TotalCount() const;
  void PublishProgress();

  // A publisher's counts arriving (also the local one's own, as every client hears itself).
  void ReceiveProgress(int senderActor, std::uint8_t complete, std::uint8_t total);
  // A player who left: its published counts leave the sum.
  void ForgetPlayer(int actor);

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnTaskCompleted(Task* task);
  void OnPlayerLeft(const Service::PlayerInfo& player);
  void Recount();

  std::vector<std::unique_ptr<Task>> tasks;
  std::vector<PlayerTasksProgress> progresses;
  float tasksProgressNormalized = 0.0f;
  bool registered = false;
};

}  // namespace Gameplay
