// Network restart by taps on its button through the minigame camera: one slider moves at a time
// at its speed and turns at the ends, a tap inside the zone locks it, a tap outside closes the
// minigame unsolved; three good taps solve it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MinigameTest.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "src/minigames/PhysicButton.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/RestartInternetAbility.h"

namespace {

using GameWorld::Puzzles::RestartInternetAbility;

class NetworkRestartTest : public MinigameTests::MinigameTest {
 protected:
  void SetUp() override {
    MinigameTest::SetUp();
    ASSERT_NE(Open("network-restart"), nullptr);
    game = puzzle->GetAbility<RestartInternetAbility>();
    ASSERT_NE(game, nullptr);
    camera = puzzle->gameObject()->GetComponentInChildren<Engine::Camera>();
  }
  // Frames until the moving slider is (or is not) well inside its zone.
  bool WaitUntil(bool inside) {
    for (int i = 0; i < 2000; ++i) {
      const std::size_t k = static_cast<std::size_t>(game->index);
      const float v = game->sliderValues[k];
      const bool well = v > game->ZoneLow(k) + 0.06f && v < game->ZoneHigh(k) - 0.06f;
      const bool outside = v < game->ZoneLow(k) - 0.08f || v > game->ZoneHigh(k) + 0.08f;
      if (inside ? well : outside) return true;
      Step();
    }
    return false;
  }
  void TapButton() { Tap(Screen(camera, game->tapInternetSlider->transform())); }

  RestartInternetAbility* game = nullptr;
  Engine::Camera* camera = nullptr;
};

TEST_F(NetworkRestartTest, OneSliderMovesAtItsSpeedAndTurnsAtTheEnds) {
  ASSERT_EQ(game->sliders.size(), 3u);
  const std::vector<float> before = game->sliderValues;
  Step();
  EXPECT_NEAR(std::fabs(game->sliderValues[0] - before[0]), game->speed * kFrame, 1e-4f) << "the first moves";
  EXPECT_FLOAT_EQ(game->sliderValues[1], before[1]) << "the others wait";
  EXPECT_FLOAT_EQ(game->sliderValues[2], before[2]);
  // Over six seconds it sweeps the whole track both ways and never leaves it by more than a step.
  float lowest = 1.0f, highest = 0.0f;
  for (int i = 0; i < 300; ++i) {
    Step();
    lowest = std::min(lowest, game->sliderValues[0]);
    highest = std::max(highest, game->sliderValues[0]);
  }
  EXPECT_LT(lowest, 0.02f);
  EXPECT_GT(highest, 0.98f);
  EXPECT_GT(lowest, -game->speed * kFrame * 1.01f);
  EXPECT_LT(highest, 1.0f + game->speed * kFrame * 1.01f);
  // A value exactly on a zone end counts as inside.
  game->sliderValues[0] = game->ZoneLow(0);
  EXPECT_TRUE(game->InZone(0));
  game->sliderValues[0] = game->ZoneHigh(0);
  EXPECT_TRUE(game->InZone(0));
  EXPECT_TRUE(outcomes.empty());
}

TEST_F(NetworkRestartTest, ThreeTapsInTheirZonesSolveIt) {
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(WaitUntil(true));
    TapButton();
    EXPECT_EQ(game->index, k + 1);
    EXPECT_EQ(game->sliders[static_cast<std::size_t>(k)]->sharedMaterial(), game->right.get()) << "locked";
  }
  EXPECT_EQ(outcomes, std::vector<bool>{true});
}

TEST_F(NetworkRestartTest, ATapWithTheSecondSliderOutsideItsZoneClosesItUnsolved) {
  ASSERT_TRUE(WaitUntil(true));
  TapButton();
  ASSERT_EQ(game->index, 1);
  ASSERT_TRUE(WaitUntil(false));
  TapButton();
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_EQ(game->index, 0);
  // Nothing more is reported from this copy.
  TapButton();
  Step(5);
  EXPECT_EQ(outcomes.size(), 1u);
}

}  // namespace
