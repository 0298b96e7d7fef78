// A minigame's camera keeps its panel whole: the configured view on wide screens, a wider one on
// narrow screens, so both edges of the panel fall inside the picture.
#include <gtest/gtest.h>

#include <cmath>

#include "src/minigames/PuzzleCameraFit.h"

namespace {

using GameWorld::Puzzles::PuzzleCameraFit;

TEST(PuzzleCameraFitTest, TheViewWidensOnlyAsMuchAsTheShapeNeeds) {
  struct {
    float width = 6.0f, height = 4.0f, distance = 7.0f;
  } fit;
  struct Case {
    float aspect;
    bool widened;
  };
  for (const Case c : {Case{16.0f / 9.0f, false}, Case{4.0f / 3.0f, false}, Case{1.0f, true}, Case{9.0f / 16.0f, true},
                       Case{9.0f / 21.0f, true}}) {
    const float fov = PuzzleCameraFit::FieldOfViewFor(fit.width, fit.height, fit.distance, 40.0f, c.aspect);
    EXPECT_EQ(fov > 40.0f, c.widened) << c.aspect;
    // Half the panel's width and height fit inside the view's half extents at the distance.
    const float halfUp = std::tan(fov * 0.5f / 57.29578f) * fit.distance;
    EXPECT_GE(halfUp * c.aspect + 1e-3f, fit.width * 0.5f) << c.aspect;
    EXPECT_GE(halfUp + 1e-3f, fit.height * 0.5f) << c.aspect;
    // Widened exactly to the edge, no further.
    if (c.widened) {
      EXPECT_NEAR(halfUp * c.aspect, fit.width * 0.5f, 1e-3f) << c.aspect;
    }
  }
  EXPECT_EQ(PuzzleCameraFit::FieldOfViewFor(fit.width, fit.height, fit.distance, 40.0f, 0.0f), 40.0f)
      << "no screen yet";
}

}  // namespace
