// Engine positioning through its station option and a pointer on its screen slider: starts
// drawn outside the straight zone, the zone's ends, the hold timer restarting on leaving, and a
// drag to straight that holds long enough.
#include <gtest/gtest.h>

#include <vector>

#include "MinigameTest.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "src/characters/InteractableObject.h"
#include "src/minigames/EnginePositioning.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleCharacter.h"

namespace {

using GameWorld::Puzzles::EnginePositionsPuzzle;
using GameWorld::Puzzles::EngineSliderAbility;

// Fixture that plays the engine minigame from its station. Tests call OpenThroughStation first,
// since `engine` stays null until then and SlideTo reads it.
class EngineTest : public MinigameTests::MinigameTest {
 protected:
  // Builds the station while its root is inactive, so the template and the hold time are set
  // before activation. The outcome listener is added before Play, so an early result would be
  // heard too. A failed ASSERT here returns only from this helper.
  void OpenThroughStation() {
    Engine::GameObject* object = Engine::GameObject::CreateInactive("Station");
    Engine::GameObject* holder = Engine::GameObject::Create("Puzzle", object->transform());
    holder->AddComponent<GameWorld::Puzzles::PuzzleAbility>();
    option =
        Engine::GameObject::Create("EnginePositionsPuzzle", holder->transform())->AddComponent<EnginePositionsPuzzle>();
    option->puzzleTemplate = &Content::EngineTemplate();
    option->applyTimer = 1.0f;
    object->AddComponent<GameWorld::Interactable::InteractableObject>();
    object->SetActive(true);
    option->Complited.Add([this](bool solved) { outcomes.push_back(solved); });
    option->Play();
    ASSERT_NE(option->Puzzle(), nullptr);
    engine = option->Puzzle()->GetAbility<EngineSliderAbility>();
    ASSERT_NE(engine, nullptr);
    Step();
  }
  // A drag of the screen slider's handle to a value.
  void SlideTo(float value) {
    // The target x is a fraction of the track's width from its left edge, so 0.5 is its middle.
    // The press lands on the handle's own centre and y stays constant.
    const Engine::Rect track = Engine::RectTransform::Of(engine->slider->gameObject())->worldRect();
    const Engine::Vector2 from = engine->slider->handleRect()->worldRect().center();
    Drag(from, Engine::Vector2(track.xMin() + track.width * value, from.y), 8, 1);
  }

  EnginePositionsPuzzle* option = nullptr;
  EngineSliderAbility* engine = nullptr;
};

TEST_F(EngineTest, StartsAreDrawnOutsideTheStraightZone) {
  OpenThroughStation();
  EXPECT_FLOAT_EQ(engine->time, 1.0f) << "the option sets the hold time";
  // The start is random, so one draw proves little; 300 draws make a start inside 0.4 to 0.6 very
  // likely to show up.
  for (int draw = 0; draw < 300; ++draw) {
    engine->RandomizeStart();
    const float v = engine->slider->value();
    ASSERT_TRUE(v < 0.4f || v > 0.6f) << v;
  }
  EXPECT_FLOAT_EQ(EngineSliderAbility::AngleAt(0.0f), 50.0f);
  EXPECT_FLOAT_EQ(EngineSliderAbility::AngleAt(0.5f), 0.0f);
  EXPECT_FLOAT_EQ(EngineSliderAbility::AngleAt(1.0f), -50.0f);
  // The angle falls linearly from 50 to -50, so 0.4 gives 50 - 40 = 10 degrees, exactly on the
  // zone's end, and 0.39 gives 11, just outside.
  engine->targetAngle = 10.0f;
  engine->slider->set_value(0.4f);
  EXPECT_TRUE(engine->InZone()) << "10 degrees with a 10 degree zone is inside";
  engine->slider->set_value(0.39f);
  EXPECT_FALSE(engine->InZone());
}

TEST_F(EngineTest, LeavingTheZoneRestartsTheHoldAndHoldingLongEnoughSolvesIt) {
  OpenThroughStation();
  SlideTo(0.5f);
  EXPECT_TRUE(engine->InZone());
  // Half of the one second hold: enough to see the timer run, too little to solve.
  Wait(0.5f);
  EXPECT_GT(engine->currentTime, 0.3f);
  EXPECT_TRUE(outcomes.empty());
  SlideTo(0.9f);
  EXPECT_FALSE(engine->InZone());
  EXPECT_FLOAT_EQ(engine->currentTime, 0.0f) << "leaving restarts the timer";
  SlideTo(0.52f);
  // The drag passes 0.6 before it reaches 0.52 and then rests and releases, so a few frames may
  // already count. The bound therefore leaves room above zero, yet stays below what the first hold
  // had reached.
  EXPECT_LT(engine->currentTime, 0.3f) << "re-entering starts from zero";
  Wait(1.2f);
  EXPECT_EQ(outcomes, std::vector<bool>{true});
}

}  // namespace
