// The temperature control through its station option and by pointer drags: targets and starts
// drawn apart, markers at their heights, the tolerance's ends, and success only when every slider
// is on target in the same frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MinigameTest.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/characters/InteractableObject.h"
#include "src/minigames/PhysicSlider.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/TemperatureControl.h"

namespace {

using GameWorld::Puzzles::TemperatureControlPuzzle;
using GameWorld::Puzzles::TemperatureControlSliders;

// Tests either open the panel through its option, which draws targets and starts, or open the
// template alone. In both cases panel is the minigame's slider ability and outcomes collects what
// the minigame reports.
class TemperatureTest : public MinigameTests::MinigameTest {
 protected:
  // A station whose option is the temperature control's own; opens it.
  void OpenThroughStation() {
    // Created inactive so that the ability, the option and its template are all in place before
    // SetActive wakes the station.
    Engine::GameObject* object = Engine::GameObject::CreateInactive("Station");
    Engine::GameObject* holder = Engine::GameObject::Create("Puzzle", object->transform());
    holder->AddComponent<GameWorld::Puzzles::PuzzleAbility>();
    option = Engine::GameObject::Create("TemperatureControlPuzzle", holder->transform())
                 ->AddComponent<TemperatureControlPuzzle>();
    option->puzzleTemplate = &Content::TemperatureTemplate();
    object->AddComponent<GameWorld::Interactable::InteractableObject>();
    object->SetActive(true);
    // Subscribed before Play, so no outcome can be missed.
    option->Complited.Add([this](bool solved) { outcomes.push_back(solved); });
    option->Play();
    puzzle = option->Puzzle();
    ASSERT_NE(puzzle, nullptr);
    panel = puzzle->GetAbility<TemperatureControlSliders>();
    ASSERT_NE(panel, nullptr);
    Step();
  }
  // Drags slider i from wherever its handle is now to the point at value on its line, 0 being
  // startPoint and 1 endPoint. Both ends of the drag are projected through the slider's own
  // camera.
  void DragTo(std::size_t i, float value) {
    PhysicSlider* slider = panel->sliders[i];
    const Engine::Vector3 goal = Engine::Vec::Lerp(slider->startPoint->position(), slider->endPoint->position(), value);
    Drag(Screen(slider->targetCamera.get(), slider->handle->transform()), Screen(slider->targetCamera.get(), goal), 8,
         1);
  }

  TemperatureControlPuzzle* option = nullptr;
  TemperatureControlSliders* panel = nullptr;
};

TEST_F(TemperatureTest, TheOptionDrawsTargetsAndStartsApartAndMarksTheTargets) {
  OpenThroughStation();
  ASSERT_EQ(panel->sliders.size(), 3u);
  ASSERT_EQ(panel->targetValues.size(), 3u);
  // The two lines mark values 0 and 1, so a target of 0.25 has its marker a quarter of the way up
  // from downLine.
  const float low = panel->downLine->localPosition().y;
  const float high = panel->upLine->localPosition().y;
  for (std::size_t i = 0; i < 3; ++i) {
    // The gap of 0.1 is twice the 0.05 tolerance, so no slider can start on its target.
    EXPECT_GT(std::fabs(panel->sliders[i]->Value() - panel->targetValues[i]), 0.1f);
    EXPECT_NEAR(panel->targetModel[i]->localPosition().y, low + (high - low) * panel->targetValues[i], 1e-4f);
    EXPECT_FALSE(panel->rightPosition[i]);
  }
  // With one shared material, colouring one lamp would colour the other as well.
  EXPECT_NE(panel->lampModels[0]->sharedMaterial(), panel->lampModels[1]->sharedMaterial()) << "a lamp each";
  // Many draws: a start never within 0.1 of its target, targets spread over the range.
  float lowest = 1.0f, highest = 0.0f;
  // 300 draws of three sliders give 900 targets, enough for an even spread to reach both the
  // lowest and the highest tenth of the range.
  for (int draw = 0; draw < 300; ++draw) {
    panel->Randomize();
    for (std::size_t i = 0; i < 3; ++i) {
      // A fatal check, so a bad draw stops the test at once instead of repeating the failure
      // through the remaining draws.
      ASSERT_GT(std::fabs(panel->sliders[i]->Value() - panel->targetValues[i]), 0.1f);
      lowest = std::min(lowest, panel->targetValues[i]);
      highest = std::max(highest, panel->targetValues[i]);
    }
  }
  EXPECT_LT(lowest, 0.1f);
  EXPECT_GT(highest, 0.9f);
}

// In float, 0.55f - 0.5f comes out slightly above 0.05f, so the ends count as inside only if the
// comparison allows for rounding. That slack must stay below 0.001, as 0.551 and 0.449 are
// refused.
TEST_F(TemperatureTest, TheToleranceIncludesItsEnds) {
  EXPECT_TRUE(TemperatureControlSliders::OnTarget(0.55f, 0.5f));
  EXPECT_TRUE(TemperatureControlSliders::OnTarget(0.45f, 0.5f));
  EXPECT_FALSE(TemperatureControlSliders::OnTarget(0.551f, 0.5f));
  EXPECT_FALSE(TemperatureControlSliders::OnTarget(0.449f, 0.5f));
}

TEST_F(TemperatureTest, OnlyAllSlidersOnTargetTogetherSolveIt) {
  OpenThroughStation();
  DragTo(0, panel->targetValues[0]);
  EXPECT_TRUE(panel->rightPosition[0]);
  EXPECT_EQ(panel->lampModels[0]->sharedMaterial()->color(), panel->right);
  // Slider 1 has not been touched and starts off its target, so its lamp still shows wrong.
  EXPECT_EQ(panel->lampModels[1]->sharedMaterial()->color(), panel->wrong);
  DragTo(1, panel->targetValues[1]);
  // The first leaves its target again before the last arrives.
  DragTo(0, panel->targetValues[0] > 0.5f ? 0.0f : 1.0f);
  EXPECT_FALSE(panel->rightPosition[0]);
  DragTo(2, panel->targetValues[2]);
  EXPECT_TRUE(outcomes.empty()) << "only the simultaneous state counts";
  DragTo(0, panel->targetValues[0]);
  // Comparing the whole list also proves that success is reported once, not on every frame the
  // sliders stay on target.
  EXPECT_EQ(outcomes, std::vector<bool>{true});
}

// Without the option nothing has been drawn from outside, so the panel must fill targetValues
// itself, one for each slider, and must not take its starting state for a solution.
TEST_F(TemperatureTest, OpenedWithoutItsOptionItDrawsItsOwnSetUp) {
  ASSERT_NE(Open("temperature-control"), nullptr);
  panel = puzzle->GetAbility<TemperatureControlSliders>();
  Step(3);
  EXPECT_TRUE(outcomes.empty()) << "an empty panel is not reported solved";
  EXPECT_EQ(panel->targetValues.size(), panel->sliders.size());
}

}  // namespace
