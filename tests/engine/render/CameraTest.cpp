// Camera conventions against worked numbers: view space looks down +Z, screen origin is the
// bottom-left pixel corner, 1280x720 screen unless a test says otherwise.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_access.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Resets the screen before each test, because its size is static and one test changes it to
// portrait. The camera starts untagged and with default settings, which several tests rely on.
class CameraTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::Reset(1280, 720);
    cam = GameObject::Create("Camera")->AddComponent<Camera>();
  }
  Camera* cam = nullptr;
};

// Compares each component with the same absolute tolerance. For screen points that mixes pixels in
// x and y with world units of depth in z.
void ExpectVec(const Vector3& a, const Vector3& b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(CameraTest, WorldToCameraIsTheInverseUnscaledPoseLookingDownPlusZ) {
  cam->transform()->set_position({0, 10, 0});
  cam->transform()->set_rotation(Quat::Euler(90, 0, 0));  // looking straight down, up = +Z
  cam->transform()->set_localScale({3, 3, 3});            // ignored by the view
  const Matrix4x4 v = cam->worldToCameraMatrix();
  // Looking down from y = 10, right is world +X, up is world +Z and depth is the distance below
  // the camera, so (1, 0, 2) becomes (1, 2, 10). Applying the scale of 3 would shrink these
  // values.
  ExpectVec(Vector3(v * Vector4(1, 0, 2, 1)), {1, 2, 10}, 1e-4f, "point on the floor");
  ExpectVec(Vector3(v * Vector4(0, 10, 0, 1)), {0, 0, 0}, 1e-4f, "camera position maps to origin");
  ExpectVec(Vector3(cam->cameraToWorldMatrix() * Vector4(0, 0, 1, 1)), {0, 9, 0}, 1e-4f, "one unit ahead");
}

TEST_F(CameraTest, PerspectiveProjectionMapsNearAndFarToGlDepthRange) {
  cam->set_fieldOfView(60);
  cam->set_nearClipPlane(0.5f);
  cam->set_farClipPlane(100);
  const Matrix4x4 p = cam->projectionMatrix();
  // Half of the 60 degree field of view gives f = 1.732; dividing by the 16:9 aspect gives 0.974
  // for x.
  const float f = 1.0f / std::tan(glm::radians(30.0f));
  EXPECT_NEAR(p[1][1], f, 1e-5f);
  EXPECT_NEAR(p[0][0], f / (1280.0f / 720.0f), 1e-5f);
  // Matrices are indexed by column, then row, so this is the factor of z in w. It is positive
  // because the view looks along +Z.
  EXPECT_NEAR(p[2][3], 1.0f, 1e-6f) << "w takes +z";
  auto ndcZ = [&](float z) {
    // Depth is only meaningful after dividing by w, which equals z here: the near plane goes to -1
    // and the far plane to 1.
    const Vector4 c = p * Vector4(0, 0, z, 1);
    return c.z / c.w;
  };
  EXPECT_NEAR(ndcZ(0.5f), -1.0f, 1e-5f);
  EXPECT_NEAR(ndcZ(100.0f), 1.0f, 1e-4f);
}

TEST_F(CameraTest, WorldToScreenPointWorkedNumbers) {
  // Camera at z = -10 looking at the origin, fov 60, aspect 16:9.
  cam->transform()->set_position({0, 0, -10});
  // screen.z is the distance along the view, not a normalized depth. The point at z = 10 is 20
  // away, so its x of -2 shifts the pixel as far as 1 does at distance 10, about 62 pixels.
  struct Case {
    Vector3 world;
    Vector3 screen;
  } cases[] = {
      {{0, 0, 0}, {640, 360, 10}},
      // ndc x = 1 / (10 tan30 * 16/9) = 0.0974279, ndc y = 1 / (10 tan30) = 0.1732051
      {{1, 1, 0}, {640 + 0.0974279f * 640, 360 + 0.1732051f * 360, 10}},
      {{-2, 0, 10}, {640 - 0.0974279f * 640, 360, 20}},
      // The right edge of the view at depth 10: x = 10 tan30 * 16/9 = 10.2640
      {{10.26400f, 0, 0}, {1280, 360, 10}},
  };
  for (const auto& c : cases) ExpectVec(cam->WorldToScreenPoint(c.world), c.screen, 0.02f, "world to screen");
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlaneAndHitsTheWorkedPoint) {
  cam->transform()->set_position({0, 0, -10});
  cam->set_nearClipPlane(0.3f);
  const Ray centre = cam->ScreenPointToRay({640, 360, 0});
  // The ray starts on the near plane, not at the camera: -10 + 0.3 = -9.7.
  ExpectVec(centre.origin, {0, 0, -9.7f}, 1e-3f, "centre origin");
  ExpectVec(centre.direction, {0, 0, 1}, 1e-5f, "centre direction");
  // The pixel where the world point (1, 1, 0) projects, so the ray must pass back through that
  // point.
  const Ray r = cam->ScreenPointToRay({640 + 0.0974279f * 640, 360 + 0.1732051f * 360, 0});
  const float t = (0.0f - r.origin.z) / r.direction.z;  // where it crosses z = 0
  ExpectVec(r.GetPoint(t), {1, 1, 0}, 2e-3f, "ray through the projected point");
  // Round trip through ScreenToWorldPoint at depth 10.
  ExpectVec(cam->ScreenToWorldPoint({640 + 0.0974279f * 640, 360 + 0.1732051f * 360, 10}), {1, 1, 0}, 2e-3f,
            "screen to world");
}

TEST_F(CameraTest, OrthographicCameraMapsSizeToHalfTheScreenHeight) {
  cam->set_orthographic(true);
  cam->set_orthographicSize(5);
  cam->transform()->set_position({0, 20, 0});
  cam->transform()->set_rotation(Quat::Euler(90, 0, 0));
  // 5 world units up-screen (world +Z) reach the top edge; 5 * 16/9 to the right edge.
  ExpectVec(cam->WorldToScreenPoint({0, 0, 5}), {640, 720, 20}, 1e-2f, "top edge");
  // A size of 5 spans 10 units over 720 pixels, or 72 pixels per unit. The right edge is therefore
  // 640 / 72 = 8.889 units out, and the depth is the camera height of 20.
  ExpectVec(cam->WorldToScreenPoint({5.0f * 1280 / 720, 0, 0}), {1280, 360, 20}, 1e-2f, "right edge");
  const Ray r = cam->ScreenPointToRay({0, 0, 0});
  ExpectVec(r.direction, {0, -1, 0}, 1e-5f, "orthographic rays are parallel");
  // Pixel (0, 0) is the bottom-left corner, hence negative x and z. Only the origin varies between
  // orthographic rays.
  EXPECT_NEAR(r.origin.x, -5.0f * 1280 / 720, 1e-3f);
  EXPECT_NEAR(r.origin.z, -5.0f, 1e-3f);
}

TEST_F(CameraTest, PortraitScreenAndViewportRectChangeAspectAndPixelOrigin) {
  Screen::Reset(540, 960);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  EXPECT_NEAR(cam->aspect(), 540.0f / 960.0f, 1e-6f);
  // On the 540x960 screen this covers 270x480 pixels starting at (270, 0), so its centre is 270 +
  // 135 = 405 across and 240 up.
  cam->set_rect(Rect(0.5f, 0.0f, 0.5f, 0.5f));  // bottom-right quarter
  EXPECT_EQ(cam->pixelWidth(), 270);
  EXPECT_EQ(cam->pixelHeight(), 480);
  cam->transform()->set_position({0, 0, -10});
  ExpectVec(cam->WorldToScreenPoint({0, 0, 0}), {405, 240, 10}, 1e-3f, "centre of the sub-viewport");
}

TEST_F(CameraTest, TargetTextureSetsTheCameraSize) {
  cam->set_targetTexture(RenderTexture::Create(320, 240, 24));
  // The texture's size replaces the 1280x720 screen, and pixel coordinates become relative to it,
  // with the centre at (160, 120).
  EXPECT_EQ(cam->pixelWidth(), 320);
  EXPECT_NEAR(cam->aspect(), 320.0f / 240.0f, 1e-6f);
  cam->transform()->set_position({0, 0, -10});
  ExpectVec(cam->WorldToScreenPoint({0, 0, 0}), {160, 120, 10}, 1e-3f, "render texture centre");
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  // The fixture's camera exists and is enabled but has no tag, so it is not picked.
  EXPECT_EQ(Camera::main(), nullptr);
  auto* other = GameObject::Create("Main")->AddComponent<Camera>();
  other->gameObject()->set_tag("MainCamera");
  EXPECT_EQ(Camera::main(), other);
  EXPECT_EQ(Camera::allCamerasCount(), 2);
  other->set_enabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCamerasCount(), 1);
  other->gameObject()->SetActive(false);
  // Enabling the component is not enough while its object is inactive; the count stays at the
  // fixture's own camera.
  other->set_enabled(true);
  EXPECT_EQ(Camera::allCamerasCount(), 1) << "inactive objects' cameras do not count";
}

}  // namespace
