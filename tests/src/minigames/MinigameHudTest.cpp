// The minigame's screen parts and the task list panel, headless, pressed through the event
// system as a finger presses them: the close button gives up once and brings the HUD back, a
// solved minigame shows its "Completed" notice for three seconds, and the task list shows one
// line per task (done green, repairs red) and folds on its toggle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MinigameTest.h"
#include "content/hud/HudTemplate.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/characters/InteractableObject.h"
#include "src/hud/TodoListUIAbility.h"
#include "src/hud/UICharacter.h"
#include "src/match/GameCycle.h"
#include "src/match/TasksListAbility.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/PuzzleOption.h"
#include "src/minigames/PuzzleStandardAbilities.h"

namespace {

using GameWorld::Puzzles::NotificationInfo;
using GameWorld::Puzzles::PuzzleOption;

// Fixture with a real HUD on a 1280x720 screen. Its UI taps go through `pointer`, not through the
// input feed that the base fixture's Tap uses.
class MinigameHudTest : public MinigameTests::MinigameTest {
 protected:
  void SetUp() override {
    MinigameTest::SetUp();
    Engine::Screen::Reset(1280, 720);
    hud = Content::CreateGameHud();
    ASSERT_NE(hud.unit, nullptr);
    // The base SetUp creates the event system, so it has to run before this line can replace the
    // pointer source.
    Engine::EventSystem::current()->set_pointerSource(&pointer);
    Step(2);
  }

  // A station offering wiring under `name`; its option.
  PuzzleOption* Option(const std::string& name) {
    // The station stays inactive until the option has its template and name and the interactable
    // has been added, so activation finds the whole hierarchy in place.
    Engine::GameObject* object = Engine::GameObject::CreateInactive("Station");
    Engine::GameObject* holder = Engine::GameObject::Create("Puzzle", object->transform());
    holder->AddComponent<GameWorld::Puzzles::PuzzleAbility>();
    auto* option = Engine::GameObject::Create(name, holder->transform())->AddComponent<PuzzleOption>();
    option->puzzleTemplate = &Content::WiringTemplate();
    option->kindName = name;
    object->AddComponent<GameWorld::Interactable::InteractableObject>();
    object->SetActive(true);
    return option;
  }
  // Move, press and release get a frame each, so the event system sees the pointer over the target
  // before the button goes down, and sees down and up as separate changes.
  void TapUi(Engine::GameObject* target) {
    const Engine::Rect rect = Engine::RectTransform::Of(target)->worldRect();
    pointer.MoveTo(rect.center());
    Step();
    pointer.Press(true);
    Step();
    pointer.Press(false);
    Step();
  }
  std::vector<NotificationInfo*> Notices() const {
    std::vector<NotificationInfo*> all, found;
    hud.root->GetComponentsInChildren(all, true);
    // A destroyed notice can still be found in the hierarchy until the frame ends, so those
    // already marked are left out.
    for (NotificationInfo* info : all)
      if (!info->gameObject()->IsDestroyRequested()) found.push_back(info);
    return found;
  }
  // The HUD is hidden by disabling its canvas, so this reads the canvas and not whether the object
  // is active.
  bool HudShown() const { return hud.unit->Canvas()->enabled(); }

  Content::GameHud hud;
  Engine::ManualPointer pointer;
};

TEST_F(MinigameHudTest, TheCloseButtonGivesUpOnceBringsTheHudBackAndShowsNoNotice) {
  PuzzleOption* option = Option("RepairsPuzzle");
  std::vector<bool> heard;
  option->Complited.Add([&](bool solved) { heard.push_back(solved); });
  option->Play();
  Step();
  ASSERT_NE(option->Puzzle(), nullptr);
  EXPECT_FALSE(HudShown()) << "the HUD hides while a minigame is open";
  auto* close = option->Puzzle()->GetAbility<GameWorld::Puzzles::CloseUIPuzzle>();
  ASSERT_NE(close, nullptr);
  ASSERT_NE(close->closeButton, nullptr);

  TapUi(close->closeButton->gameObject());
  EXPECT_EQ(heard, std::vector<bool>{false});
  // The outcome is heard within the tap, but the minigame's copy is removed later, so one more
  // frame passes before the option is expected to have no puzzle.
  Step();
  EXPECT_EQ(option->Puzzle(), nullptr) << "the copy is gone at the end of the frame";
  EXPECT_TRUE(HudShown());
  EXPECT_TRUE(Notices().empty()) << "giving up shows no notice";
  // Further frames show that closing is not reported a second time.
  Step(5);
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(MinigameHudTest, ASolvedMinigameShowsItsNameAndCompletedForThreeSeconds) {
  PuzzleOption* option = Option("RepairsPuzzle");
  option->Play();
  Step();
  ASSERT_NE(option->Puzzle(), nullptr);
  // Reports the result directly instead of joining wires, since only what follows a solved
  // minigame matters here.
  option->Puzzle()->Report(true);
  Step();
  const std::vector<NotificationInfo*> notices = Notices();
  ASSERT_EQ(notices.size(), 1u);
  // The title is the minigame's display name, not the option's kindName, which is "RepairsPuzzle"
  // here.
  EXPECT_EQ(notices[0]->title->text(), "Wiring");
  EXPECT_EQ(notices[0]->description->text(), "Completed");
  const float scale = GameWorld::Puzzles::NotificationScale(hud.unit->Canvas()->scaleFactor());
  EXPECT_FLOAT_EQ(notices[0]->transform()->localScale().x, scale);
  EXPECT_TRUE(HudShown());
  // The two waits bracket the limit: about 2.8 seconds in, the notice must still be there, and at
  // about 3.2 it must be gone.
  Wait(2.8f);
  EXPECT_EQ(Notices().size(), 1u) << "still shown before three seconds";
  Wait(0.4f);
  EXPECT_TRUE(Notices().empty()) << "gone after three seconds";
}

TEST_F(MinigameHudTest, TheTaskListShowsALinePerTaskInItsColoursAndFolds) {
  // The task list sits under the cycle's object before GameCycle is added and the object
  // activated, so it is there when the cycle starts.
  Engine::GameObject* cycleObject = Engine::GameObject::CreateInactive("GameCycle");
  auto* list =
      Engine::GameObject::Create("TasksList", cycleObject->transform())->AddComponent<Gameplay::TasksListAbility>();
  cycleObject->AddComponent<Gameplay::GameCycle>();
  cycleObject->SetActive(true);
  Step();
  auto* todo = hud.unit->GetAbility<Gameplay::UI::TodoListUIAbility>();
  ASSERT_NE(todo, nullptr);
  EXPECT_FALSE(todo->panel->gameObject()->activeSelf()) << "no tasks, no panel";

  PuzzleOption* wiring = Option("RepairsPuzzle");
  PuzzleOption* code = Option("CodeLockPuzzle");
  PuzzleOption* repair = Option("Reactor");
  list->AddTask(wiring, "Wiring (Storage)", false);
  list->AddTask(code, "Code lock (Admin)", false);
  // The last argument marks a repair, which gives the line its red colour and makes it leave the
  // list once done, while a finished ordinary task stays and turns green.
  list->AddTask(repair, "Reactor meltdown", true);
  Step();
  EXPECT_TRUE(todo->panel->gameObject()->activeSelf());
  ASSERT_EQ(todo->LineCount(), 3u);
  // Tasks come back in the order they were added, so 0 is the wiring, 1 the code lock and 2 the
  // reactor.
  const std::vector<Gameplay::Task*> tasks = list->GetTasks();
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_EQ(todo->LineOf(tasks[0])->text(), "Wiring (Storage)");
  EXPECT_EQ(todo->LineOf(tasks[0])->color(), todo->defaultColour);
  EXPECT_EQ(todo->LineOf(tasks[2])->color(), Gameplay::UI::TodoListUIAbility::kRedColour) << "repairs are red";

  // Completes the option without opening its minigame; the list has to follow the option's outcome
  // by itself.
  wiring->Complete(true);
  Step();
  EXPECT_EQ(todo->LineOf(tasks[0])->color(), Gameplay::UI::TodoListUIAbility::kDoneColour) << "done is green";
  EXPECT_EQ(todo->LineOf(tasks[1])->color(), todo->defaultColour);
  repair->Complete(true);
  Step();
  EXPECT_FALSE(todo->LineOf(tasks[2])->gameObject()->activeSelf()) << "a repaired line leaves the list";

  // The toggle folds the panel away and brings it back.
  ASSERT_NE(todo->toggleButton, nullptr);
  TapUi(todo->toggleButton->gameObject());
  // Folding is animated through the panel's vertical scale, so the test waits for it to settle
  // before comparing with 0, and later with 1.
  Wait(0.3f);
  EXPECT_FALSE(todo->isOpen);
  EXPECT_NEAR(todo->panel->localScale().y, 0.0f, 1e-3f);
  TapUi(todo->toggleButton->gameObject());
  Wait(0.3f);
  EXPECT_TRUE(todo->isOpen);
  EXPECT_NEAR(todo->panel->localScale().y, 1.0f, 1e-3f);

  list->RemoveTask(code);
  Step();
  // The repaired line is only hidden and still counts, so removing the code lock takes the count
  // from 3 to 2, not to 1.
  EXPECT_EQ(todo->LineCount(), 2u);
}

}  // namespace
