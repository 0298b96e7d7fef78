// Real GL frames of the ship: the whole deck from above, and a player's view from a spawn point
// with the light around them, landscape and portrait. Each frame is written as a PNG next to the
// test (ship-*.png). Skips when no window or GL context can be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/characters/CharacterTemplates.h"
#include "content/maps/ShipMapBuiltIn.h"
#include "content/scenes/MatchScenes.h"
#include "content/vision/LightTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Overlay.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/Spectator.h"
#include "src/vision/LightAbility.h"
#include "src/world/ShipBuilder.h"
#include "src/world/ShipLocation.h"
#include "src/world/ShipMapLoader.h"
#include "support/EngineTest.h"
#include "support/TestWindow.h"

namespace {

using namespace GameWorld::Interactable;
using Engine::Color32;

constexpr int kSide = 960;
const Engine::Color kSpace(0.02f, 0.02f, 0.05f, 1.0f);

class ShipScreenshot : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (const char* why = TestSupport::OpenTestGL(kSide, kSide)) GTEST_SKIP() << why;
    Content::SetSceneLighting();
    BuildShip(Content::BuiltInShipMap());
    Step();
  }
  void TearDown() override {
    Engine::Graphics::Shutdown();
    Engine::Platform::Shutdown();
    EngineTest::TearDown();
  }
  void Frame(const std::string& name, int frames = 3) {
    for (int i = 0; i < frames; ++i) {
      Engine::Overlay::Clear();
      Step(1);
      Engine::Graphics::RenderFrame(false);
    }
    ASSERT_TRUE(Engine::Graphics::ReadScreenPixels(pixels, w, h));
    const std::string path = "ship-" + name + ".png";
    EXPECT_TRUE(Engine::WritePng(path, pixels, w, h)) << path;
  }
  Color32 At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  }
  bool IsSpace(int x, int y) const {
    const Color32 c = At(x, y);
    const Color32 s = Color32::FromColor(kSpace);
    return std::abs(c.r - s.r) <= 3 && std::abs(c.g - s.g) <= 3 && std::abs(c.b - s.b) <= 3;
  }
  std::vector<Color32> pixels;
  int w = 0, h = 0;
};

TEST_F(ShipScreenshot, TheWholeDeckFromAbove) {
  Engine::Screen::SetResolution(kSide, 640, false);
  Engine::GameObject* object = Engine::GameObject::Create("Overview");
  object->transform()->set_position(Engine::Vector3(0.0f, 60.0f, 2.5f));
  object->transform()->set_rotation(Engine::Quat::Euler(90.0f, 0.0f, 0.0f));
  auto* camera = object->AddComponent<Engine::Camera>();
  camera->set_orthographic(true);
  camera->set_orthographicSize(26.0f);
  camera->set_farClipPlane(200.0f);
  camera->set_clearFlags(Engine::CameraClearFlags::SolidColor);
  camera->set_backgroundColor(kSpace);
  Frame("overview");
  ASSERT_EQ(w, kSide);
  // 640 pixels cover 52 m: 12.3 pixels a metre, the deck's origin in the middle, 2.5 m south of it.
  const auto px = [&](float x, float z) {
    return std::pair<int, int>{w / 2 + static_cast<int>(x * 640.0f / 52.0f),
                               h / 2 + static_cast<int>((z - 2.5f) * 640.0f / 52.0f)};
  };
  for (const auto& [x, z, inside] : std::vector<std::tuple<float, float, bool>>{{-3.0f, -4.0f, true},
                                                                                {0.0f, 22.0f, true},
                                                                                {-32.0f, 0.0f, true},
                                                                                {9.0f, 9.0f, false},
                                                                                {-32.0f, -18.0f, false}}) {
    const auto [sx, sy] = px(x, z);
    EXPECT_EQ(!IsSpace(sx, sy), inside) << "deck point (" << x << ", " << z << ")";
  }
}

TEST_F(ShipScreenshot, APlayersViewFromTheirSpawn) {
  auto* character =
      GameWorld::Characters::CharacterTemplate().Instantiate(Engine::Vector3(0.0f), Engine::Quaternion(1, 0, 0, 0));
  if (auto* light = character->AddAbility(GameWorld::Vision::LightAbilityTemplate())) light->SetRadius(6.0f);
  GameWorld::Characters::SpectatorTemplate().Instantiate(character->transform());
  GameWorld::Characters::BrainTemplate().Instantiate(character->transform());
  for (const auto& [name, width, height] :
       std::vector<std::tuple<const char*, int, int>>{{"landscape", 960, 540}, {"portrait", 540, 960}}) {
    Engine::Screen::SetResolution(width, height, false);
    Frame(name, 60);  // the camera rig eases onto the body
    ASSERT_EQ(w, width);
    // The player stands in the middle of the lit area; the far corners are dark.
    EXPECT_FALSE(IsSpace(w / 2, h / 2)) << name;
  }
}

}  // namespace
