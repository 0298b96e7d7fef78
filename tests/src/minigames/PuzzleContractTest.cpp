// The contract between a task station and its minigame, in calling order: using the station
// freezes the user and opens a fresh copy; success counts one task and locks the station; failure
// releases it; the copy is gone at the end of the frame; the cooldown's counting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../characters/CharactersTest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "src/characters/InputAbility.h"
#include "src/characters/InteractableObject.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/minigames/CooldownAbility.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/PuzzleOption.h"
#include "src/minigames/PuzzleStandardAbilities.h"

namespace {

using GameWorld::Characters::Character;
using GameWorld::Interactable::InteractableObject;
using GameWorld::Puzzles::CooldownPuzzleCharacterAbility;
using GameWorld::Puzzles::PuzzleAbility;
using GameWorld::Puzzles::PuzzleCharacter;
using GameWorld::Puzzles::PuzzleOption;

const Engine::Template<PuzzleCharacter>& PlainMinigame() {
  static const Engine::Template<PuzzleCharacter> plain("TestMinigame", [](Engine::GameObject& root) {
    Engine::GameObject::Create("Cooldown", root.transform())
        ->AddComponent<CooldownPuzzleCharacterAbility>()
        ->defaultCooldown = 2.0f;
    return root.AddComponent<PuzzleCharacter>();
  });
  return plain;
}

class PuzzleContractTest : public CharactersTests::CharactersTest {
 protected:
  // A station with one option of the plain minigame; the listener log records who heard what.
  InteractableObject* MakeStation(int options = 1) {
    Engine::GameObject* object = Engine::GameObject::CreateInactive("Station");
    Engine::GameObject* puzzle = Engine::GameObject::Create("Puzzle", object->transform());
    puzzle->AddComponent<PuzzleAbility>();
    for (int i = 0; i < options; ++i) {
      auto* option =
          Engine::GameObject::Create("Option" + std::to_string(i), puzzle->transform())->AddComponent<PuzzleOption>();
      option->puzzleTemplate = &PlainMinigame();
      option->kindName = "RepairsPuzzle";
    }
    auto* usable = object->AddComponent<InteractableObject>();
    object->SetActive(true);
    return usable;
  }
  static int LiveMinigames() {
    return static_cast<int>(Vellumtide::LifetimeManagement::Lifetime::GetList<PuzzleCharacter>().Count());
  }
};

TEST_F(PuzzleContractTest, SuccessLocksTheStationAndFailureReleasesItInCallingOrder) {
  Character* user = SpawnPlain();
  Step();
  InteractableObject* station = MakeStation();
  auto* ability = station->GetAbility<PuzzleAbility>();
  ASSERT_NE(ability, nullptr);
  PuzzleOption* option = ability->TargetPuzzle();
  ASSERT_NE(option, nullptr);
  auto* input = user->GetAbility<GameWorld::Characters::InputAbility>();
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(input->IsActive());

  // A listener subscribed after the station hears the outcome after it (the task record's place).
  std::vector<std::string> heard;
  option->Complited.Add([&](bool outcome) {
    heard.push_back(std::string(ability->TargetUser() == nullptr ? "released:" : "held:") + (outcome ? "1" : "0"));
  });

  // Failure: the copy opens, freezes the user, reports false; the station stays usable.
  station->Use(user);
  PuzzleCharacter* first = option->Puzzle();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(input->IsActive()) << "the user walks while a minigame is open";
  EXPECT_EQ(LiveMinigames(), 1);
  station->Use(user);  // a second use while one is open opens nothing
  EXPECT_EQ(option->Puzzle(), first);
  first->Cancel();
  EXPECT_EQ(option->Puzzle(), nullptr);
  EXPECT_TRUE(input->IsActive());
  EXPECT_TRUE(station->canInteract);
  EXPECT_TRUE(first->gameObject()->IsDestroyRequested()) << "the copy is destroyed at the end of the frame";
  first->Cancel();  // a late second outcome of the same copy is not heard again
  Step();
  EXPECT_EQ(LiveMinigames(), 0);

  // Success: a fresh copy, one outcome, the station locked for good.
  station->Use(user);
  PuzzleCharacter* second = option->Puzzle();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  second->Report(true);
  second->Report(true);
  EXPECT_FALSE(station->canInteract);
  EXPECT_TRUE(input->IsActive());
  Step();
  EXPECT_EQ(LiveMinigames(), 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"released:0", "released:1"}))
      << "the station runs first and releases the user before later listeners";
  EXPECT_TRUE(log.Contains("Activate "));
  EXPECT_TRUE(log.Contains("Cancel "));
  EXPECT_TRUE(log.Contains("Complete "));
}

TEST_F(PuzzleContractTest, AResultAfterTheUserIsGoneStillCompletes) {
  Character* user = SpawnPlain();
  Step();
  InteractableObject* station = MakeStation(3);
  auto* ability = station->GetAbility<PuzzleAbility>();
  ASSERT_NE(ability->TargetPuzzle(), nullptr);
  station->Use(user);
  PuzzleCharacter* copy = ability->TargetPuzzle()->Puzzle();
  ASSERT_NE(copy, nullptr);
  Engine::Object::DestroyImmediate(user->gameObject());
  copy->Report(true);
  EXPECT_FALSE(station->canInteract);
  Step();
  EXPECT_EQ(LiveMinigames(), 0);
}

TEST_F(PuzzleContractTest, CancelWithNobodyListeningDoesNothing) {
  PuzzleCharacter* loose = PlainMinigame().Instantiate();
  ASSERT_NE(loose, nullptr);
  loose->Cancel();
  EXPECT_FALSE(loose->gameObject()->IsDestroyRequested());
}

TEST_F(PuzzleContractTest, CooldownCountsDownAndStopKeepsTheTimeLeft) {
  PuzzleCharacter* copy = PlainMinigame().Instantiate();
  auto* cooldown = copy->GetAbility<CooldownPuzzleCharacterAbility>();
  ASSERT_NE(cooldown, nullptr);
  EXPECT_FALSE(cooldown->IsActive());
  int started = 0;
  int ended = 0;
  cooldown->CooldownStarted.Add([&](CooldownPuzzleCharacterAbility*) { ++started; });
  cooldown->CooldownEnded.Add([&](CooldownPuzzleCharacterAbility*) { ++ended; });

  cooldown->StartCooldown();  // the default length
  EXPECT_FLOAT_EQ(cooldown->Cooldown(), 2.0f);
  EXPECT_TRUE(cooldown->IsActive());
  Step(50);  // one second of 20 ms frames
  EXPECT_NEAR(cooldown->NormalizedCooldown(), 0.5f, 0.02f);
  cooldown->StopCooldown();
  const float left = cooldown->Cooldown();
  Step(10);
  EXPECT_FLOAT_EQ(cooldown->Cooldown(), left);
  EXPECT_TRUE(cooldown->IsInProgress());
  EXPECT_EQ(ended, 0);

  cooldown->StartCooldown(0.0f);  // starts and ends on the next frame
  Step(2);
  EXPECT_EQ(started, 2);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(cooldown->IsInProgress());
  EXPECT_FALSE(cooldown->IsActive());
}

TEST(NotificationScaleTest, ScalesAgainstTheCanvas) {
  EXPECT_FLOAT_EQ(GameWorld::Puzzles::NotificationScale(2.0f), 0.5f);
  EXPECT_FLOAT_EQ(GameWorld::Puzzles::NotificationScale(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(GameWorld::Puzzles::NotificationScale(1.0f), 1.0f);
}

}  // namespace
