/*
 * Collects task stations as they appear and, when the cycle announces roles, turns them into the
 * local player's tasks. The role event either adds the reminder line at once or schedules a draw
 * for the end of the frame. The draw locks the collected stations, reopens the picked ones and
 * hands their minigames to the task list. It consumes the station list as it goes, and one flag
 * lets the role event act a single time.
 */
#include "src/match/TasksRandomizer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/math/Random.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/ImposterAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameCycle.h"
#include "src/match/GameLobby.h"
#include "src/match/TasksListAbility.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleOption.h"
#include "src/networking/NetworkingPlayer.h"
#include "src/networking/NetworkingRoom.h"
#include "src/networking/RoomParameters.h"

namespace Gameplay {

using GameWorld::Puzzles::PuzzleAbility;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::Lifetime;

VELLUMTIDE_LIFETIME_TYPE(TasksRandomizer, Vellumtide::UnitFramework::Ability<GameCycle>,
                         ILifetimePerceiver<PuzzleAbility>);

TasksRandomizer::~TasksRandomizer() = default;

void TasksRandomizer::Initialize() {
  Ability::Initialize();
  // The flag pairs one Add with one Remove, so a repeated Initialize does not make GiveTasks run
  // twice per event.
  if (Unit() != nullptr && !subscribed) {
    Unit()->RolesAssigned.Add(this, &TasksRandomizer::GiveTasks);
    subscribed = true;
  }
}

void TasksRandomizer::Dispose() {
  if (Unit() != nullptr && subscribed) Unit()->RolesAssigned.Remove(this, &TasksRandomizer::GiveTasks);
  subscribed = false;
  Ability::Dispose();
}

void TasksRandomizer::OnInitialized(PuzzleAbility* station) {
  if (station == nullptr || !station->addToTasks) return;
  availablePuzzles.emplace_back(station);
}

// A station that was never kept, or was already drawn, is not found here, and the call changes
// nothing.
void TasksRandomizer::OnDisposed(PuzzleAbility* station) {
  auto found = std::find_if(availablePuzzles.begin(), availablePuzzles.end(),
                            [&](const Engine::Ref<PuzzleAbility>& entry) { return entry.get() == station; });
  if (found != availablePuzzles.end()) availablePuzzles.erase(found);
}

namespace {

// Falls back to 1 when the lobby, its room or the parameter is absent.
int CommonTasksCount() {
  const GameLobby* lobby = GameLobby::Instance();
  const Networking::NetworkingRoom* room = lobby != nullptr ? lobby->Room() : nullptr;
  const auto* parameter = room != nullptr ? room->Get<Networking::CommonTasksCountParameter>() : nullptr;
  return parameter != nullptr ? parameter->Value() : 1;
}

int PlayersInGame() {
  int count = 0;
  for (Networking::NetworkingPlayer* player : Lifetime::GetList<Networking::NetworkingPlayer>().ToList())
    if (player != nullptr && player->IsInGame()) ++count;
  return count;
}

// Without a body the answer is false, so the caller goes on as for a crewmate.
bool LocalIsImpostor() {
  auto* brain = Lifetime::GetCached<Gameplay::Player::Brain>();
  GameWorld::Characters::Character* body = brain != nullptr ? brain->Body() : nullptr;
  return body != nullptr && body->GetAbility<GameWorld::Characters::ImposterAbility>() != nullptr;
}

}  // namespace

void TasksRandomizer::GiveTasks(GameCycle* /*cycle*/) {
  const int common = CommonTasksCount();
  const int players = PlayersInGame();
  if (launched) return;
  if (LocalIsImpostor()) {
    // Impostors get no tasks that count, only the reminder of what they are here for.
    launched = true;
    if (TasksListAbility* list = Unit() != nullptr ? Unit()->GetAbility<TasksListAbility>() : nullptr)
      list->AddTask(nullptr, TasksListAbility::kImpostorLine, false);
    return;
  }
  // Set before the wait, so a second role event in the same frame cannot start another draw.
  launched = true;
  // A lone player gets the int maximum, so the draw stops only when the stations run out.
  const int count = players == 1 ? kEveryStation : common;
  // At the end of the frame: every station has woken and drawn its minigame by then.
  StartCoroutine(AssignmentRoutine(count));
}

Engine::Routine TasksRandomizer::AssignmentRoutine(int count) {
  co_await Engine::WaitForEndOfFrame{};
  AssignTasks(count);
}

void TasksRandomizer::AssignTasks(int count) {
  // Locking comes first, while the list is still whole; the loop below reopens just the picks.
  // With a count of zero all of them stay locked.
  for (auto& station : availablePuzzles)
    if (PuzzleAbility* ability = station.get(); ability != nullptr && ability->Unit() != nullptr)
      ability->Unit()->canInteract = false;
  if (count <= 0) return;
  TasksListAbility* list = Unit() != nullptr ? Unit()->GetAbility<TasksListAbility>() : nullptr;
  int given = 0;
  while (!availablePuzzles.empty() && given < count) {
    const int pick = Engine::Random::Range(0, static_cast<int>(availablePuzzles.size()));
    PuzzleAbility* station = availablePuzzles[static_cast<std::size_t>(pick)].get();
    availablePuzzles.erase(availablePuzzles.begin() + pick);
    // The entry is already erased, so a station that is gone costs a draw but no task: with count
    // 2 and three stations, one of them gone, the player still gets the other two.
    if (station == nullptr || station->Unit() == nullptr) continue;
    station->Unit()->canInteract = true;
    GameWorld::Puzzles::PuzzleOption* option = station->TargetPuzzle();
    if (list != nullptr && option != nullptr) list->AddTask(option, option->TypeName(), false);
    if (Unit() != nullptr) ++Unit()->tasksCount;
    ++given;
  }
  Engine::Debug::Log("Tasks given: " + std::to_string(given));
}

}  // namespace Gameplay
