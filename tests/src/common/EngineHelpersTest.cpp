// Helpers that work on live engine objects: activation, camera-relative directions, textures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "src/common/ComponentExtensions.h"
#include "src/common/VectorExtensions.h"
#ifdef COMMON_TESTS_HAVE_RENDER
#include "src/common/TextureExtensions.h"
#endif

namespace CommonTests {
namespace {

using Engine::Vector2;
using Engine::Vector3;

// Runs small helpers against real engine objects and compares the results with values worked out
// by hand. Each fixture test starts the runtime and shuts it down again, so objects made in one
// test do not carry over and need no cleanup of their own. The texture test is built only when
// rendering is available. The UI test at the end needs no runtime, because it works on a plain
// struct.
class EngineHelpers : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Runtime::Initialize(Engine::RuntimeOptions{}); }
  void TearDown() override { Engine::Runtime::Shutdown(); }
};

// Rotating by 90 degrees leaves tiny rounding errors where an exact 0 is expected, hence a
// tolerance on each component.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(EngineHelpers, SetObjectActiveSwitchesTheWholeObject) {
  Engine::GameObject* go = Engine::GameObject::Create("x");
  ComponentExtensions::SetObjectActive(go->transform(), false);
  EXPECT_FALSE(go->activeSelf());
  ComponentExtensions::SetObjectActive(go->transform(), true);
  EXPECT_TRUE(go->activeSelf());
}

TEST_F(EngineHelpers, DirectionByCameraTurnsStickInputIntoTheCameraFrame) {
  // The target is never rotated, so its up stays world +Y in all three cases.
  Engine::Transform* target = Engine::GameObject::Create("target")->transform();
  Engine::Transform* camera = Engine::GameObject::Create("camera")->transform();
  // A camera yawed 90 degrees: its forward is world +X, so "up" on the stick walks along +X.
  camera->set_rotation(Engine::Quat::Euler(0, 90, 0));
  ExpectNear(VectorExtensions::DirectionByCamera(Vector2(0, 1), target, camera), Vector3(1, 0, 0));
  // With the same yaw, the camera's right is world -Z, so pushing the stick right walks that way.
  ExpectNear(VectorExtensions::DirectionByCamera(Vector2(1, 0), target, camera), Vector3(0, 0, -1));
  // A camera pitched down 90 degrees looks along -Y; its up is +Z. Turning up(camera) onto
  // up(target) = +Y brings "forward on the stick" back onto the ground plane.
  camera->set_rotation(Engine::Quat::Euler(90, 0, 0));
  ExpectNear(VectorExtensions::DirectionByCamera(Vector2(0, 1), target, camera), Vector3(0, 0, 1));
}

#ifdef COMMON_TESTS_HAVE_RENDER
TEST_F(EngineHelpers, TextureInvertKeepsAlphaAndSpritesCopyTheRect) {
  auto tex = Engine::Texture2D::Create(2, 1);
  tex->SetPixel(0, 0, Engine::Color(0.2f, 0.4f, 1.0f, 0.5f));
  tex->SetPixel(1, 0, Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
  auto inverted = TextureExtensions::Invert(tex.get());
  ASSERT_NE(inverted, nullptr);
  // Colour channels become 1 - value: 0.2 gives 0.8, 0.4 gives 0.6 and 1.0 gives 0, while alpha
  // stays 0.5.
  const Engine::Color c = inverted->GetPixel(0, 0);
  EXPECT_NEAR(c.r, 0.8f, 0.01f);
  EXPECT_NEAR(c.g, 0.6f, 0.01f);
  EXPECT_NEAR(c.b, 0.0f, 0.01f);
  EXPECT_NEAR(c.a, 0.5f, 0.01f);
  EXPECT_NEAR(inverted->GetPixel(1, 0).r, 0.0f, 0.01f);
  // Capturing has to begin before the null call, whose message is checked next.
  Engine::LogCapture log;
  EXPECT_EQ(TextureExtensions::Invert(nullptr), nullptr);
  // Matched letter for letter, so rewording the message in Invert breaks this check.
  EXPECT_TRUE(log.Contains("Texture mast be Readable"));

  auto whole = TextureExtensions::GetSprite(tex);
  // Without a model sprite, the result spans the full 2-pixel width and is pivoted at its centre.
  EXPECT_EQ(whole->rect.width, 2.0f);
  EXPECT_EQ(whole->pivot, Vector2(0.5f, 0.5f));
  // Only lends its rect and pivot. It has no texture set here, and the copy must point at the one
  // passed in.
  Engine::Sprite original;
  original.rect = Engine::Rect(1, 0, 1, 1);
  original.pivot = Vector2(0, 1);
  auto copy = TextureExtensions::GetSprite(inverted, original);
  EXPECT_EQ(copy->texture, inverted);
  EXPECT_EQ(copy->rect.x, 1.0f);
  EXPECT_EQ(copy->pivot, Vector2(0, 1));
}
#endif

// Offers just the three setters that SetActive calls. Alpha starts at 0.5, neither of the two end
// values, so switching on and switching off must both write it.
struct Group {
  float alpha = 0.5f;
  bool interactable = false, blocks = false;
  void set_alpha(float a) { alpha = a; }
  void set_interactable(bool v) { interactable = v; }
  void set_blocksRaycasts(bool v) { blocks = v; }
};

TEST(UIExtensions, SetActiveSwitchesAlphaInteractivityAndHitTestingTogether) {
  Group g;
  UIExtensions::SetActive(&g, true);
  EXPECT_EQ(g.alpha, 1.0f);
  EXPECT_TRUE(g.interactable && g.blocks);
  UIExtensions::SetActive(&g, false);
  EXPECT_EQ(g.alpha, 0.0f);
  EXPECT_FALSE(g.interactable || g.blocks);
}

}  // namespace
}  // namespace CommonTests
