/*
 * Keeps this client's task list and adds up the progress reported by all players. A puzzle's
 * completion passes through its Task to OnTaskCompleted, which publishes the new counts; adding or
 * removing a task publishes them too. Published counts arrive in ReceiveProgress, are stored per
 * actor and summed by Recount, which hands the resulting fraction to the GameCycle. Tasks are
 * owned here while puzzles hold handlers pointing at them, so those handlers must be removed
 * before a task is freed.
 */
#include "src/match/TasksListAbility.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameCycle.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleOption.h"
#include "src/networking/MessageInfo.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkView.h"
#include "src/networking/RpcNames.h"

namespace Gameplay {

VELLUMTIDE_LIFETIME_TYPE(TasksListAbility, Vellumtide::UnitFramework::Ability<GameCycle>);

namespace RpcNames = Networking::RpcNames;

TasksListAbility::~TasksListAbility() = default;

// A false report before completion changes nothing, and the first true one raises Completed; the
// early return keeps a second true from raising it again.
void Task::OnPuzzleComplited(bool complete) {
  if (isComplete) return;  // a done task stays done (a later cancel of a stray copy changes nothing)
  isComplete = complete;
  if (complete) Completed.Invoke(this);
}

void TasksListAbility::Initialize() {
  Ability::Initialize();
  GameCycle* cycle = Unit();
  if (cycle == nullptr || cycle->View() == nullptr) return;
  Networking::NetworkView* view = cycle->View();
  // Both handlers are in place before the request goes out below, so the answers find a receiver.
  view->Register<>(
      RpcNames::OnRequestTasksProgress, [this]() { PublishProgress(); },
      Networking::SenderRuleOf(RpcNames::OnRequestTasksProgress));
  view->Register<std::uint8_t, std::uint8_t>(
      RpcNames::SetTasksProgress,
      [this](std::uint8_t complete, std::uint8_t total, const Networking::MessageInfo& info) {
        // The count is credited to the sender named by the message info, not to an actor number in
        // the payload, so a client reports just for itself.
        ReceiveProgress(info.sender, complete, total);
      },
      Networking::SenderRuleOf(RpcNames::SetTasksProgress));
  Networking::NetworkCallbacks::PlayerLeftRoom.Add(this, &TasksListAbility::OnPlayerLeft);
  registered = true;
  // Everyone re-publishes, so a client arriving in the game scene learns every count.
  view->Rpc(RpcNames::OnRequestTasksProgress, Service::RpcTarget::All);
  PublishProgress();
}

void TasksListAbility::Dispose() {
  if (registered) {
    Networking::NetworkCallbacks::PlayerLeftRoom.Remove(this, &TasksListAbility::OnPlayerLeft);
    if (GameCycle* cycle = Unit(); cycle != nullptr && cycle->View() != nullptr) {
      cycle->View()->Unregister(RpcNames::OnRequestTasksProgress);
      cycle->View()->Unregister(RpcNames::SetTasksProgress);
    }
    registered = false;
  }
  // The puzzles may live on after this ability, and their handlers point at Task objects it owns.
  // A puzzle already destroyed gives null and needs no removal.
  for (auto& task : tasks) {
    if (auto* option = task->puzzle.get()) option->Complited.Remove(task.get(), &Task::OnPuzzleComplited);
  }
  Ability::Dispose();
}

void TasksListAbility::AddTask(GameWorld::Puzzles::PuzzleOption* puzzle, const std::string& name, bool isSabotage) {
  const bool present = std::any_of(tasks.begin(), tasks.end(), [&](const std::unique_ptr<Task>& task) {
    // hadPuzzle separates a task made without a puzzle from one whose puzzle was destroyed since,
    // as both now hold null. Without it, a dead puzzle's task would pass for a duplicate and block
    // adding a task that has none.
    return task->hadPuzzle == (puzzle != nullptr) && task->puzzle.get() == puzzle;
  });
  if (!present) {
    auto task = std::make_unique<Task>();
    task->name = name;
    task->isSabotage = isSabotage;
    task->puzzle.reset(puzzle);
    task->hadPuzzle = puzzle != nullptr;
    if (puzzle != nullptr) puzzle->Complited.Add(task.get(), &Task::OnPuzzleComplited);
    task->Completed.Add(this, &TasksListAbility::OnTaskCompleted);
    // The Task stays at the same address when its unique_ptr moves into the list, so this pointer
    // and the handlers added above remain valid. Listeners are told after the move and so find the
    // task in the list.
    Task* added = task.get();
    tasks.push_back(std::move(task));
    TaskAdded.Invoke(this, added);
  }
  PublishProgress();
}

void TasksListAbility::RemoveTask(GameWorld::Puzzles::PuzzleOption* puzzle) {
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    Task* task = tasks[i].get();
    if (task->puzzle.get() != puzzle || task->hadPuzzle != (puzzle != nullptr)) continue;
    if (puzzle != nullptr) puzzle->Complited.Remove(task, &Task::OnPuzzleComplited);
    // The task leaves the list first but stays alive until the listeners have been called; it is
    // freed at the break.
    std::unique_ptr<Task> removed = std::move(tasks[i]);
    tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(i));
    TaskRemoved.Invoke(this, removed.get());
    break;
  }
  PublishProgress();
}

Task* TasksListAbility::FindTask(const GameWorld::Puzzles::PuzzleOption* puzzle) const {
  // Without this check, null would match the first task whose puzzle is absent or destroyed.
  if (puzzle == nullptr) return nullptr;
  for (const auto& task : tasks)
    if (task->puzzle.get() == puzzle) return task.get();
  return nullptr;
}

// The vector is a copy, so a caller can add or remove tasks while walking it, but the pointers
// stay owned here and a removed task's pointer dangles.
std::vector<Task*> TasksListAbility::GetTasks() const {
  std::vector<Task*> copy;
  copy.reserve(tasks.size());
  for (const auto& task : tasks) copy.push_back(task.get());
  return copy;
}

void TasksListAbility::OnTaskCompleted(Task* task) {
  std::string station = task->name;
  // Any missing link from the puzzle to its unit leaves the task's own name in the log.
  if (auto* option = task->Puzzle();
      option != nullptr && option->Ability() != nullptr && option->Ability()->Unit() != nullptr)
    station = option->Ability()->Unit()->gameObject()->name();
  Engine::Debug::Log("Task done: " + station + " (" + std::to_string(CompletedCount()) + "/" +
                     std::to_string(TotalCount()) + ")");
  TaskComplete.Invoke(this, task);
  PublishProgress();
}

// Tests hadPuzzle and not the live reference, so a finished task still counts after its puzzle is
// destroyed. TotalCount uses the same filter, which keeps the completed count from exceeding it.
// Of five tasks with one sabotage and one without a puzzle, three count.
int TasksListAbility::CompletedCount() const {
  int count = 0;
  for (const auto& task : tasks)
    if (task->hadPuzzle && !task->isSabotage && task->isComplete) ++count;
  return count;
}

int TasksListAbility::TotalCount() const {
  int count = 0;
  for (const auto& task : tasks)
    if (task->hadPuzzle && !task->isSabotage) ++count;
  return count;
}

void TasksListAbility::PublishProgress() {
  GameCycle* cycle = Unit();
  if (cycle == nullptr || cycle->View() == nullptr) return;
  // The counts travel as bytes, and a plain cast would turn 256 into 0.
  const auto complete = static_cast<std::uint8_t>(std::min(CompletedCount(), 255));
  const auto total = static_cast<std::uint8_t>(std::min(TotalCount(), 255));
  // Keyed by the call and the publisher: a re-sent count replaces the cached one, and it leaves the
  // room cache with its player, so a late arrival learns only the counts of those still here.
  cycle->View()->RpcKeyed(RpcNames::SetTasksProgress, Service::RpcTarget::AllBuffered,
                          Networking::Network::LocalActor(), complete, total);
}

void TasksListAbility::ReceiveProgress(int senderActor, std::uint8_t complete, std::uint8_t total) {
  // A publisher cannot have done more than it was given.
  complete = std::min(complete, total);
  // Just the low byte is kept as the id, so actors 300 and 44 both get 44. The lookup compares the
  // full actor number and keeps them apart.
  const auto id = static_cast<std::uint8_t>(senderActor & 0xFF);
  auto found = std::find_if(progresses.begin(), progresses.end(),
                            [&](const PlayerTasksProgress& entry) { return entry.actor == senderActor; });
  // A known player is updated even when the list is full; the limit turns away just new ones.
  if (found != progresses.end()) {
    found->completeTasks = complete;
    found->totalTasks = total;
  } else if (progresses.size() < kMaxProgresses) {
    progresses.push_back(PlayerTasksProgress{id, complete, total, senderActor});
  } else {
    Engine::Debug::LogError("Dropped task progress of actor " + std::to_string(senderActor) + ": too many players",
                            this);
    return;
  }
  Recount();
}

void TasksListAbility::ForgetPlayer(int actor) {
  auto found = std::find_if(progresses.begin(), progresses.end(),
                            [&](const PlayerTasksProgress& entry) { return entry.actor == actor; });
  if (found == progresses.end()) return;
  progresses.erase(found);
  // The departed player's tasks leave both sums. With 2 of 4 and 1 of 4 done, progress is 3/8 =
  // 0.375; when the second player goes, it becomes 2/4 = 0.5.
  Recount();
}

void TasksListAbility::OnPlayerLeft(const Service::PlayerInfo& player) {
  ForgetPlayer(player.actor);
}

void TasksListAbility::Recount() {
  float completed = 0.0f;
  float total = 0.0f;
  for (const PlayerTasksProgress& entry : progresses) {
    completed += static_cast<float>(entry.completeTasks);
    total += static_cast<float>(entry.totalTasks);
  }
  const float before = tasksProgressNormalized;
  // Sums are divided, not averaged per player: 1 of 1 and 0 of 3 give 1/4. With no tasks at all
  // the former value stays, which also avoids dividing by zero.
  if (total != 0.0f) tasksProgressNormalized = std::clamp(completed / total, 0.0f, 1.0f);
  if (tasksProgressNormalized != before) {
    char line[48];
    std::snprintf(line, sizeof line, "Task progress: %.2f", static_cast<double>(tasksProgressNormalized));
    Engine::Debug::Log(line);
  }
  // Raised on every recount, even when the fraction is unchanged, since the counts behind it may
  // differ.
  ProgressChanged.Invoke(this);
  if (GameCycle* cycle = Unit()) cycle->SetTasksProgress(tasksProgressNormalized);
}

}  // namespace Gameplay
