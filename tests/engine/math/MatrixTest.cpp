/*
 * Checks transform matrices by sending points and vectors through them and comparing the results
 * with worked coordinates. Points pick up the translation, vectors do not, and only the full point
 * multiply divides by w. The inverse is tested by a round trip, so it relies on the same multiply
 * functions.
 */
#include "MathTestUtil.h"
#include "engine/math/Math.h"
#include "engine/math/Matrix.h"

namespace Engine {
namespace {

TEST(MatrixTRS, ScalesThenRotatesThenMoves) {
  // (1,0,0) scaled by 2 -> (2,0,0); yaw 90 sends +X to -Z -> (0,0,-2); then moved by (1,2,3).
  const Matrix4x4 m = Mat::TRS({1, 2, 3}, Quat::Euler(0, 90, 0), {2, 2, 2});
  EXPECT_VEC3_NEAR(Mat::MultiplyPoint3x4(m, {1, 0, 0}), Vector3(1, 2, 1), 1e-5f);
  EXPECT_VEC3_NEAR(Mat::MultiplyPoint(m, {1, 0, 0}), Vector3(1, 2, 1), 1e-5f);
  // Same input as above, but the translation (1, 2, 3) is left out.
  EXPECT_VEC3_NEAR(Mat::MultiplyVector(m, {1, 0, 0}), Vector3(0, 0, -2), 1e-5f);
  EXPECT_VEC3_NEAR(Mat::GetPosition(m), Vector3(1, 2, 3), 0.0f);
  EXPECT_VEC3_NEAR(Mat::GetLossyScale(m), Vector3(2, 2, 2), 1e-5f);
  // Same as composing the three separate matrices.
  const Matrix4x4 composed = Mat::Translate({1, 2, 3}) * Mat::Rotate(Quat::Euler(0, 90, 0)) * Mat::Scale({2, 2, 2});
  // The rightmost factor acts first, so the product has to be written in the reverse of the order
  // in which the steps apply.
  EXPECT_VEC3_NEAR(Mat::MultiplyPoint3x4(composed, {0.3f, -1, 4}), Mat::MultiplyPoint3x4(m, {0.3f, -1, 4}), 1e-5f);
}

TEST(MatrixTRS, NonUniformScaleAppliesInLocalAxes) {
  // Scale (1,3,1) stretches local up; pitch 90 turns local up to forward.
  const Matrix4x4 m = Mat::TRS(Vector3(0.0f), Quat::Euler(90, 0, 0), {1, 3, 1});
  // If the scale were applied after the rotation, it would stretch world y, and the length would
  // stay 1 instead of 3.
  EXPECT_VEC3_NEAR(Mat::MultiplyVector(m, kVectorUp), Vector3(0, 0, 3), 1e-5f);
}

TEST(MatrixInverse, UndoesTRS) {
  const Matrix4x4 m = Mat::TRS({-4, 1, 9}, Quat::Euler(30, -60, 15), {0.5f, 2, 3});
  const Matrix4x4 inv = Mat::Inverse(m);
  for (const Vector3& p : {Vector3(0.0f), Vector3(1, 2, 3), Vector3(-7, 0.5f, 2)}) {
    EXPECT_VEC3_NEAR(Mat::MultiplyPoint3x4(inv, Mat::MultiplyPoint3x4(m, p)), p, 1e-4f);
    // p serves as a direction here, which checks the rotation and scale part of the inverse
    // without the translation.
    EXPECT_VEC3_NEAR(Mat::MultiplyVector(inv, Mat::MultiplyVector(m, p)), p, 1e-4f);
  }
}

TEST(MatrixMultiplyPoint, DividesByW) {
  Matrix4x4 m(1.0f);
  // GLM indexes as [column][row], so this is the z column's entry in the w row.
  m[2][3] = 1.0f;  // w' = z
  m[3][3] = 0.0f;
  // w' is 2 for z = 2, so (2, 4, 2) becomes (1, 2, 1); the 3x4 version below skips the divide and
  // returns the point unchanged.
  EXPECT_VEC3_NEAR(Mat::MultiplyPoint(m, {2, 4, 2}), Vector3(1, 2, 1), 1e-6f);
  EXPECT_VEC3_NEAR(Mat::MultiplyPoint3x4(m, {2, 4, 2}), Vector3(2, 4, 2), 1e-6f);
  EXPECT_VEC3_NEAR(Mat::MultiplyVector(Mat::Translate({5, 5, 5}), {1, 2, 3}), Vector3(1, 2, 3), 0.0f);
}

}  // namespace
}  // namespace Engine
