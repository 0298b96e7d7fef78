// Task assignment and the room-wide progress against a real room server: this process's game
// client is a crewmate beside raw service clients who publish their own counts, leave, and join
// late; the sum, its victory and the room cache are checked on the game client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/characters/InteractableObject.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/match/GameCycle.h"
#include "src/match/TasksListAbility.h"
#include "src/match/TasksRandomizer.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleOption.h"
#include "tests/src/match/RolesFixture.h"

namespace Gameplay::Test {
namespace {

using GameWorld::Puzzles::PuzzleAbility;
using Vellumtide::LifetimeManagement::Lifetime;

class TasksProgressTest : public RolesFixture {
 protected:
  static TasksListAbility* List() {
    GameCycle* cycle = GameCycle::Instance();
    return cycle != nullptr ? cycle->GetAbility<TasksListAbility>() : nullptr;
  }
  void Publish(Service::Client& client, int complete, int total) {
    client.Rpc(kMatchView, "SetTasksProgress", Service::RpcTarget::AllBuffered, Args(complete, total));
  }
  static int UsableTaskStations() {
    int usable = 0;
    for (PuzzleAbility* station : Lifetime::GetList<PuzzleAbility>().ToList())
      if (station != nullptr && station->addToTasks && station->Unit()->canInteract) ++usable;
    return usable;
  }
};

TEST_F(TasksProgressTest, ACrewmateGetsItsTasksAndOnlyThoseStationsStayUsable) {
  HostedRoom("TASK11", 4);
  StartWithImpostors({raw[2]->LocalActor()});
  ASSERT_TRUE(StepUntil([] { return List() != nullptr && List()->TotalCount() > 0; }, 120)) << "no tasks given";
  const int given = List()->TotalCount();
  EXPECT_EQ(GameCycle::Instance()->tasksCount, given);
  EXPECT_EQ(UsableTaskStations(), given) << "stations that are not this player's must be unusable";
  for (Task* task : List()->GetTasks()) {
    ASSERT_NE(task->Puzzle(), nullptr);
    EXPECT_EQ(task->name, task->Puzzle()->TypeName());
    EXPECT_FALSE(task->isSabotage);
  }
  // The same option again adds nothing.
  List()->AddTask(List()->GetTasks().front()->Puzzle(), "again", false);
  EXPECT_EQ(List()->TotalCount(), given);
}

TEST_F(TasksProgressTest, AnImpostorGetsOnlyItsReminderLineWhichNeverCounts) {
  HostedRoom("TASK12", 4);
  StartWithImpostors({Networking::Network::LocalActor()});
  ASSERT_TRUE(StepUntil([] { return List() != nullptr && !List()->GetTasks().empty(); }, 120)) << "no list";
  Step(5);  // a crewmate's draw would have landed by now
  const std::vector<Task*> tasks = List()->GetTasks();
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks.front()->name, "Sabotage and kill everyone");
  EXPECT_EQ(tasks.front()->Puzzle(), nullptr);
  EXPECT_FALSE(tasks.front()->HasPuzzle()) << "the list draws it red";
  EXPECT_FALSE(tasks.front()->isSabotage);
  EXPECT_EQ(List()->TotalCount(), 0) << "the reminder must not hold back the crew's progress";
  EXPECT_EQ(GameCycle::Instance()->tasksCount, 0);
}

TEST_F(TasksProgressTest, TheSumOverClientsSurvivesRepublishingALeaverAndEndsWithTheCrew) {
  HostedRoom("TASK12", 3);
  const int impostor = raw[2]->LocalActor();
  StartWithImpostors({impostor});
  ASSERT_TRUE(StepUntil([] { return List() != nullptr && List()->TotalCount() > 0; }, 120)) << "no tasks given";
  TasksListAbility* list = List();
  const int mine = list->TotalCount();

  Publish(*raw[0], 1, 3);
  Publish(*raw[1], 2, 3);
  Publish(*raw[2], 0, 0);  // the impostor: nothing to count
  Publish(*raw[3], 9, 3);  // more done than given is read as all of them
  ASSERT_TRUE(StepUntil([&] { return list->Progresses().size() == 5; }, 200)) << list->Progresses().size();
  EXPECT_FLOAT_EQ(list->TasksProgressNormalized(), 6.0f / static_cast<float>(mine + 9));

  // A re-sent count replaces its entry.
  Publish(*raw[1], 3, 3);
  ASSERT_TRUE(StepUntil([&] { return list->TasksProgressNormalized() == 7.0f / static_cast<float>(mine + 9); }, 200));
  EXPECT_EQ(list->Progresses().size(), 5u);

  // The host leaves with one task of three undone: its counts leave the sum.
  raw[0]->LeaveRoom();
  ASSERT_TRUE(StepUntil([&] { return list->Progresses().size() == 4; }, 200));
  EXPECT_FLOAT_EQ(list->TasksProgressNormalized(), 6.0f / static_cast<float>(mine + 6));
  EXPECT_TRUE(ends.empty());
  EXPECT_FLOAT_EQ(GameCycle::Instance()->TasksProgressNormalized(), list->TasksProgressNormalized());

  // This client solves its own tasks (the minigames report through the stations' options): the
  // bar reaches 1.0 and never beyond, and the crew wins here.
  for (Task* task : list->GetTasks()) task->Puzzle()->Complete(true);
  ASSERT_TRUE(StepUntil([&] { return list->TasksProgressNormalized() >= 1.0f; }, 200));
  EXPECT_FLOAT_EQ(list->TasksProgressNormalized(), 1.0f);
  EXPECT_EQ(GameCycle::Instance()->CompliteTasks(), mine);
  EXPECT_EQ(ends, std::vector<GameWinType>{GameWinType::Crewmates});
}

TEST_F(TasksProgressTest, ALateArrivalFindsOneCachedCountPerPlayer) {
  HostedRoom("TASK13", 2);
  StartWithImpostors({raw[1]->LocalActor()});
  ASSERT_TRUE(StepUntil([] { return List() != nullptr && List()->TotalCount() > 0; }, 120)) << "no tasks given";
  // Every change re-publishes; solve one task so the game has sent several counts.
  List()->GetTasks().front()->Puzzle()->Complete(true);
  Step(20);
  Service::Client& late = AddClient("Late");
  auto calls = Record(late, "SetTasksProgress");
  ASSERT_TRUE(late.JoinRoom(Networking::Network::RoomName()));
  ASSERT_TRUE(StepUntil([&] { return late.InRoom(); }, 300));
  Step(40);
  int fromGame = 0;
  for (const ReceivedCall& call : *calls)
    if (call.sender == Networking::Network::LocalActor()) ++fromGame;
  EXPECT_EQ(fromGame, 1) << "re-sent counts must replace each other in the room cache";
}

}  // namespace
}  // namespace Gameplay::Test
