// The view mesh (step counts, the fan, edge refinement) and the throttled target search.
#include <cmath>
#include <vector>

#include "VisionTest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "src/vision/FieldOfView3D.h"

namespace VisionTests {
namespace {

constexpr float kPi = 3.14159265f;

// Angle about the Y axis from +Z towards +X, so forward is 0 and the right-hand side is positive:
// (1, 0, 1) gives 45. The arguments are x before z for that reason.
float DegreesOf(const Engine::Vector3& local) {
  return std::atan2(local.x, local.z) * 180.0f / kPi;
}
float FlatLength(const Engine::Vector3& v) {
  return std::sqrt(v.x * v.x + v.z * v.z);
}

// The expected steps are viewAngle times meshResolution, rounded: 100 x 0.13 gives 13, and 10 x
// 0.04 = 0.4 gives 0.
struct StepCase {
  float viewAngle;
  float meshResolution;
  int steps;
};

class MeshStepTest : public VisionTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(MeshStepTest, RaysAndTrianglesFollowTheRoundedStepCount) {
  const StepCase c = GetParam();
  FieldOfView3D* fov = SpawnFieldOfView(c.viewAngle, c.meshResolution, 4.0f);
  EXPECT_EQ(fov->lastStepCount(), c.steps);
  EXPECT_EQ(fov->lastEdgeCount(), 0);
  ASSERT_NE(fov->viewMesh, nullptr);
  // n steps need n + 1 rays because both borders of the fan are cast, but zero steps cast none.
  // With 45 steps there are 46 ray points, 47 vertices counting the origin, and 45 triangles (135
  // indices). With zero steps the origin alone remains and the index list is empty.
  const int points = c.steps > 0 ? c.steps + 1 : 0;
  EXPECT_EQ(fov->viewMesh->vertexCount(), points + 1);
  const int triangles = points > 0 ? points - 1 : 0;
  EXPECT_EQ(static_cast<int>(fov->viewMesh->GetTriangles().size()), triangles * 3);
}

INSTANTIATE_TEST_SUITE_P(StepCounts, MeshStepTest,
                         ::testing::Values(StepCase{90.0f, 0.5f, 45}, StepCase{360.0f, 0.5f, 180},
                                           StepCase{20.0f, 0.05f, 1}, StepCase{100.0f, 0.13f, 13},
                                           StepCase{10.0f, 0.04f, 0}));

using FieldOfViewMeshTest = VisionTest;

TEST_F(FieldOfViewMeshTest, WithoutWallsTheFanIsRegularInLocalSpace) {
  FieldOfView3D* fov = SpawnFieldOfView(90.0f, 0.5f, 4.0f, Engine::Vector3(3.0f, 0.0f, -2.0f));
  // Turned: the fan turns with the object, so in local space it stays centred on forward.
  fov->transform()->set_rotation(Engine::Quat::Euler(0.0f, 30.0f, 0.0f));
  // The spawn helper has already run a frame with the old rotation, so another one is needed to
  // rebuild the mesh after the turn.
  Step();
  EXPECT_EQ(fov->lastEdgeCount(), 0);
  const std::vector<Engine::Vector3>& v = fov->viewMesh->vertices();
  // The origin plus 46 rays: 90 x 0.5 = 45 steps of 2 degrees each. Vertex 1 lies at -45 and
  // vertex 46 at +45.
  ASSERT_EQ(v.size(), 47u);
  EXPECT_NEAR(Engine::Vec::Magnitude(v[0]), 0.0f, 1e-6f);
  for (std::size_t k = 1; k < v.size(); ++k) {
    EXPECT_NEAR(Engine::Vec::Magnitude(v[k]), 4.0f, 1e-3f) << k;
    EXPECT_NEAR(DegreesOf(v[k]), -45.0f + 2.0f * static_cast<float>(k - 1), 1e-2f) << k;
  }
  const std::vector<int>& t = fov->viewMesh->GetTriangles();
  // k / 3 is the triangle number: triangle 0 is (0, 1, 2) and triangle 1 is (0, 2, 3).
  // Neighbouring triangles share a ray point, and this order also fixes the winding.
  for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
    EXPECT_EQ(t[k], 0);
    EXPECT_EQ(t[k + 1], static_cast<int>(k / 3 + 1));
    EXPECT_EQ(t[k + 2], static_cast<int>(k / 3 + 2));
  }
}

TEST_F(FieldOfViewMeshTest, WallsShortenTheRays) {
  // A wall across the whole fan 3 units ahead: every ray stops on it.
  SpawnWall(Engine::Vector3(0.0f, 0.0f, 3.1f), Engine::Vector3(20.0f, 2.0f, 0.2f));
  FieldOfView3D* fov = SpawnFieldOfView(60.0f, 0.5f, 8.0f);
  const std::vector<Engine::Vector3>& v = fov->viewMesh->vertices();
  ASSERT_EQ(v.size(), 32u);
  // The wall is 0.2 thick around z = 3.1, so its near face is at 3.0. The test compares z and not
  // length, since slanted rays are longer: at 30 degrees the hit is 3 / cos 30 = 3.46 away, still
  // within the radius of 8.
  for (std::size_t k = 1; k < v.size(); ++k) EXPECT_NEAR(v[k].z, 3.0f, 1e-3f) << k;
}

// extraPoints is the number of vertices that the bisection adds between the two outer rays.
struct EdgeCase {
  int iterations;
  int extraPoints;
};

class EdgeRefinementTest : public VisionTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeRefinementTest, AHitNextToAMissInsertsTheRefinedEdge) {
  // Two rays, at -10 and +10 degrees; a wall meets the first at 2 units and ends before 0 degrees.
  const float rad = 10.0f * kPi / 180.0f;
  const float face = 2.0f * std::cos(rad);
  // The box spans x from -1.5 to -0.05, with its near face at z = 1.97. The ray at -10 degrees
  // reaches that face at x = -0.35 and hits; the one at -1.25 passes at x = -0.043, just beyond
  // the end. Moving the end by a few hundredths changes which middle rays hit, and with them the
  // angles expected below.
  SpawnWall(Engine::Vector3(-0.775f, 0.0f, face + 0.1f), Engine::Vector3(1.45f, 2.0f, 0.2f));
  FieldOfView3D* fov = SpawnFieldOfView(20.0f, 0.05f, 5.0f);
  // The helper sets 4 iterations and runs a frame, so the parameter takes effect in the mesh only
  // with the next step.
  fov->edgeResolveIterations = GetParam().iterations;
  Step();
  EXPECT_EQ(fov->lastStepCount(), 1);
  // The edge is counted even with zero iterations, when it adds no vertex.
  EXPECT_EQ(fov->lastEdgeCount(), 1);
  const std::vector<Engine::Vector3>& v = fov->viewMesh->vertices();
  ASSERT_EQ(static_cast<int>(v.size()), 1 + 2 + GetParam().extraPoints);
  EXPECT_NEAR(FlatLength(v[1]), 2.0f, 1e-3f);
  EXPECT_NEAR(FlatLength(v.back()), 5.0f, 1e-3f);
  // A fan around the origin has two triangles fewer than it has vertices, so the refined points
  // must be joined into the same fan: 5 vertices give 3 triangles.
  EXPECT_EQ(static_cast<int>(fov->viewMesh->GetTriangles().size()), (static_cast<int>(v.size()) - 2) * 3);
  if (GetParam().extraPoints == 2) {
    // Bisection from -10: 0 misses, -5 and -2.5 hit, -1.25 misses (the wall ends at x = -0.05).
    EXPECT_NEAR(DegreesOf(v[2]), -2.5f, 1e-2f);
    EXPECT_LT(FlatLength(v[2]), 2.5f);
    EXPECT_NEAR(DegreesOf(v[3]), -1.25f, 1e-2f);
    EXPECT_NEAR(FlatLength(v[3]), 5.0f, 1e-3f);
  }
}

// No iteration leaves both bounds unrefined. A single one casts the ray at 0 degrees, which
// misses, so just the miss side gains a point. Four iterations move both bounds and give two
// points.
INSTANTIATE_TEST_SUITE_P(Iterations, EdgeRefinementTest,
                         ::testing::Values(EdgeCase{0, 0}, EdgeCase{1, 1}, EdgeCase{4, 2}));

TEST_F(FieldOfViewMeshTest, BisectionMeasuresEveryMiddleRayAgainstTheFirstRay) {
  // A slanted wall: the ray at -10 degrees meets it at 2 units, the one at +10 at 3. Both hit and
  // differ by more than the threshold, so the edge is refined. Against the first ray (2 units)
  // -5 (2.16) agrees, -2.5 (2.25) agrees, -1.25 (2.31) does not; against the moving bound -1.25
  // would agree as well and the points would move to -1.25 and 0.
  const float rad = 10.0f * kPi / 180.0f;
  const Engine::Vector3 near(-2.0f * std::sin(rad), 0.0f, 2.0f * std::cos(rad));
  const Engine::Vector3 far(3.0f * std::sin(rad), 0.0f, 3.0f * std::cos(rad));
  const Engine::Vector3 along = Engine::Vec::Normalize(far - near);
  // Perpendicular to the wall line in the XZ plane. The centre is pushed along it by 0.1, half the
  // thickness, so that the near face and not the middle of the box runs through both points.
  const Engine::Vector3 away(-along.z, 0.0f, along.x);  // faces away from the origin
  Engine::GameObject* wall = SpawnWall((near + far) * 0.5f + away * 0.1f, Engine::Vector3(4.0f, 2.0f, 0.2f));
  // Turns the local Z axis, the thin one, along the normal, which leaves the 4 unit width lying
  // along the wall line.
  wall->transform()->set_rotation(Engine::Quat::LookRotation(away));
  FieldOfView3D* fov = SpawnFieldOfView(20.0f, 0.05f, 5.0f);
  // Must lie between 0.25 and 0.31, the differences from the first ray at -2.5 and -1.25 degrees;
  // outside that range the bisection would settle on other angles.
  fov->edgeDstThreshold = 0.3f;
  Step();
  EXPECT_EQ(fov->lastEdgeCount(), 1);
  const std::vector<Engine::Vector3>& v = fov->viewMesh->vertices();
  ASSERT_EQ(v.size(), 5u);
  EXPECT_NEAR(FlatLength(v[1]), 2.0f, 1e-3f);
  EXPECT_NEAR(DegreesOf(v[2]), -2.5f, 1e-2f);
  EXPECT_NEAR(DegreesOf(v[3]), -1.25f, 1e-2f);
  EXPECT_NEAR(FlatLength(v[4]), 3.0f, 1e-3f);
}

TEST_F(FieldOfViewMeshTest, MaterialGetsFadeAndPlayerPositionAndGoesClearWhenOff) {
  FieldOfView3D* fov = SpawnFieldOfView(360.0f, 0.5f, 4.0f, Engine::Vector3(1.0f, 0.0f, 2.0f));
  fov->FadeOffColor = Engine::Color(0.1f, 0.2f, 0.3f, 0.8f);
  fov->FadeOffRadius = 3.5f;
  Step();
  Engine::Material* material = fov->render->material();
  EXPECT_FLOAT_EQ(material->GetColor("_Color").a, 0.8f);
  EXPECT_FLOAT_EQ(material->GetFloat("_Radius"), 3.5f);
  EXPECT_FLOAT_EQ(material->GetVector("_PlayerPosition").z, 2.0f);
  fov->ON = false;
  // Changed while off to show that the radius is no longer written: the material must keep 3.5
  // although the colour is cleared.
  fov->FadeOffRadius = 9.0f;
  Step();
  EXPECT_FLOAT_EQ(material->GetColor("_Color").a, 0.0f);
  EXPECT_FLOAT_EQ(material->GetColor("_Color").r, 0.0f);
  EXPECT_FLOAT_EQ(material->GetFloat("_Radius"), 3.5f);
}

using TargetSearchTest = VisionTest;

TEST_F(TargetSearchTest, TargetBehindAWallIsHiddenAndBesideItSeenAtTheNextSearch) {
  SpawnWall(Engine::Vector3(0.0f, 0.0f, 2.5f), Engine::Vector3(2.0f, 2.0f, 0.2f));
  FieldOfView3D* fov = SpawnFieldOfView(360.0f, 0.5f, 8.0f);
  fov->TAGS = {"Body"};
  int views = 0;
  int notViews = 0;
  fov->OnView.Add([&views] { ++views; });
  fov->OnNotView.Add([&notViews] { ++notViews; });
  Engine::GameObject* target = SpawnTarget(Engine::Vector3(0.0f, 0.0f, 5.0f));
  target->set_tag("Body");
  Step(6);  // past one search interval
  EXPECT_TRUE(fov->visibleTargets.empty());
  // The target is within the radius but hidden, which counts as not in view.
  EXPECT_GT(notViews, 0);
  EXPECT_EQ(views, 0);

  // At 45 degrees the line of sight crosses the wall's depth at about x = 2.4, well past the
  // wall's end at x = 1.
  target->transform()->set_position(Engine::Vector3(3.0f, 0.0f, 3.0f));
  // 0.1 s at 0.02 s a frame is 5 frames; one more makes sure that a search falls within the wait.
  Step(static_cast<int>(std::ceil(0.1f / kFrame)) + 1);
  ASSERT_EQ(fov->visibleTargets.size(), 1u);
  EXPECT_EQ(fov->visibleTargets[0], target->transform());
  EXPECT_GT(views, 0);
}

TEST_F(TargetSearchTest, OutOfRangeAndPausedSearchesKeepTheirLists) {
  FieldOfView3D* fov = SpawnFieldOfView(360.0f, 0.5f, 4.0f);
  int notViews = 0;
  fov->OnNotView.Add([&notViews] { ++notViews; });
  Engine::GameObject* target = SpawnTarget(Engine::Vector3(0.0f, 0.0f, 6.0f));
  Step(6);
  EXPECT_TRUE(fov->visibleTargets.empty());
  EXPECT_GT(notViews, 0);  // nothing at all within the radius

  target->transform()->set_position(Engine::Vector3(0.0f, 0.0f, 2.0f));
  Step(6);
  ASSERT_EQ(fov->visibleTargets.size(), 1u);
  // Searches off: the last result stays although the target has left.
  fov->eventos = false;
  target->transform()->set_position(Engine::Vector3(0.0f, 0.0f, 6.0f));
  // Ten frames are 0.2 s, long enough for a running search to have emptied the list.
  Step(10);
  EXPECT_EQ(fov->visibleTargets.size(), 1u);
  fov->eventos = true;
  Step(6);
  EXPECT_TRUE(fov->visibleTargets.empty());
}

TEST_F(TargetSearchTest, SearchResumesWhenTheObjectIsShownAgain) {
  FieldOfView3D* fov = SpawnFieldOfView(360.0f, 0.5f, 4.0f);
  Engine::GameObject* target = SpawnTarget(Engine::Vector3(0.0f, 0.0f, 6.0f));
  Step(6);
  fov->gameObject()->SetActive(false);
  // Moved into range while the object is hidden, so an entry in the list before it is shown again
  // would mean that the search kept running.
  target->transform()->set_position(Engine::Vector3(0.0f, 0.0f, 2.0f));
  Step(10);
  EXPECT_TRUE(fov->visibleTargets.empty());
  fov->gameObject()->SetActive(true);
  Step(6);
  EXPECT_EQ(fov->visibleTargets.size(), 1u);
}

TEST_F(TargetSearchTest, DebugLogsTheViewEvents) {
  FieldOfView3D* fov = SpawnFieldOfView(360.0f, 0.5f, 4.0f);
  fov->debug = true;
  Step(6);
  EXPECT_TRUE(log.Contains("<color=yellow>No View</color>"));
  // Set before the target appears. The log keeps the earlier lines, so the check below relies on
  // the green tag to tell this message from "No View".
  fov->TAGS = {"Body"};
  SpawnTarget(Engine::Vector3(0.0f, 0.0f, 2.0f))->set_tag("Body");
  Step(6);
  EXPECT_TRUE(log.Contains("<color=green>View</color>"));
}

}  // namespace
}  // namespace VisionTests
