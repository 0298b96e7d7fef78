// The light ability from its template on a character: radius writes, hiding and showing.
#include "VisionTest.h"
#include "content/vision/LightTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/characters/Character.h"
#include "src/vision/FieldOfView3D.h"
#include "src/vision/LightAbility.h"

namespace VisionTests {
namespace {

using GameWorld::Characters::Character;
using GameWorld::Vision::LightAbility;

// Builds the ability through its template on a real character, with a frame after each stage so
// that components have started before the tests read them. The base SetUp has to come first
// because it starts the engine. The pointers are borrowed from the scene objects; the fixture does
// not free them.
class LightAbilityTest : public VisionTest {
 protected:
  void SetUp() override {
    VisionTest::SetUp();
    character = Engine::GameObject::Create("Character")->AddComponent<Character>();
    Step();
    light = character->AddAbility(GameWorld::Vision::LightAbilityTemplate());
    ASSERT_NE(light, nullptr);
    Step();
    fov = light->stencilLight.get();
    ASSERT_NE(fov, nullptr);
    ASSERT_NE(light->stencilShadow, nullptr);
    // Any object can stand as the reason for switching the light off; the same one must be passed
    // to add and to remove the deactivator.
    blocker = Engine::GameObject::Create("Camera monitor");
  }

  Character* character = nullptr;
  LightAbility* light = nullptr;
  FieldOfView3D* fov = nullptr;
  Engine::GameObject* blocker = nullptr;
};

TEST_F(LightAbilityTest, TemplateStartsActiveWithItsRadiusAndAMeshUnderTheCharacter) {
  EXPECT_TRUE(light->IsActive());
  EXPECT_EQ(character->GetAbility<LightAbility>(), light);
  EXPECT_FLOAT_EQ(light->Radius(), GameWorld::Vision::kInitialRadius);
  EXPECT_FLOAT_EQ(fov->viewRadius, GameWorld::Vision::kInitialRadius);
  EXPECT_TRUE(fov->gameObject()->activeInHierarchy());
  EXPECT_TRUE(light->stencilShadow->activeInHierarchy());
  ASSERT_NE(fov->viewMesh, nullptr);
  EXPECT_EQ(fov->viewMesh->name(), "View Mesh");
  EXPECT_GT(fov->viewMesh->vertexCount(), 100);
  EXPECT_EQ(fov->render->sharedMaterial()->shader()->name(), "Vision/FieldOfView");
}

TEST_F(LightAbilityTest, RadiusWhileActiveReachesTheFieldOfView) {
  light->SetRadius(3.0f);
  EXPECT_FLOAT_EQ(light->Radius(), 3.0f);
  EXPECT_FLOAT_EQ(fov->viewRadius, 3.0f);
  EXPECT_FLOAT_EQ(fov->FadeOffRadius, 3.0f);
  // SetRadius changes the field's values at once, but the material receives them during a frame.
  Step();
  EXPECT_FLOAT_EQ(fov->render->material()->GetFloat("_Radius"), 3.0f);
}

// While off, SetRadius updates the ability's own value but not the field of view. Showing the
// light again does not copy it over, so Radius() says 9 while the view still uses 3 until the next
// SetRadius call.
TEST_F(LightAbilityTest, RadiusSetWhileOffStaysOldUntilSetAgain) {
  light->SetRadius(3.0f);
  light->AddDeactivator(blocker);
  EXPECT_FALSE(light->IsActive());
  EXPECT_FALSE(fov->gameObject()->activeInHierarchy());
  EXPECT_FALSE(light->stencilShadow->activeInHierarchy());

  light->SetRadius(9.0f);
  EXPECT_FLOAT_EQ(light->Radius(), 9.0f);
  EXPECT_FLOAT_EQ(fov->viewRadius, 3.0f);

  light->RemoveDeactivator(blocker);
  EXPECT_TRUE(fov->gameObject()->activeInHierarchy());
  EXPECT_TRUE(light->stencilShadow->activeInHierarchy());
  // A frame after reactivation shows that the update does not bring the stored radius across
  // either.
  Step();
  EXPECT_FLOAT_EQ(fov->viewRadius, 3.0f);
  EXPECT_FLOAT_EQ(fov->FadeOffRadius, 3.0f);

  light->SetRadius(9.0f);
  EXPECT_FLOAT_EQ(fov->viewRadius, 9.0f);
  EXPECT_FLOAT_EQ(fov->FadeOffRadius, 9.0f);
}

}  // namespace
}  // namespace VisionTests
