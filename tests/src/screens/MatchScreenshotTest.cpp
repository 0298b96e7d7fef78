// Real GL frames of a match as the local player sees it, landscape and portrait: the ship
// around the local character, another player inside the light, a station in reach (highlighted,
// with the "Use" button up), and the HUD. Opens an SDL window on the offscreen driver when no X
// display is set (or runs under xvfb-run); skips when no window or GL context can be made. The
// frames are written as PNGs into $MATCH_SCREENSHOT_DIR (or the working directory).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/characters/CharacterTemplates.h"
#include "content/characters/InteractTemplate.h"
#include "content/palette/LobbyPalette.h"
#include "content/scenes/MatchScenes.h"
#include "content/vision/LightTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Models.h"
#include "engine/render/Overlay.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/ImposterAbility.h"
#include "src/characters/InteractAbility.h"
#include "src/characters/InteractableObject.h"
#include "src/characters/RenderAbility.h"
#include "src/characters/Spectator.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/hud/InputButtonAbility.h"
#include "src/hud/UICharacter.h"
#include "src/match/GameCycle.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkSession.h"
#include "src/screens/WinCrewRenderer.h"
#include "src/screens/WinPanel.h"
#include "src/vision/LightAbility.h"
#include "support/EngineTest.h"
#include "support/TestWindow.h"

namespace ScreensTests {
namespace {

using Engine::Color32;
using Engine::Vector3;
using GameWorld::Characters::Character;

constexpr int kLocalActor = 1;

std::string ShotPath(const std::string& name) {
  const char* dir = std::getenv("MATCH_SCREENSHOT_DIR");
  return (dir != nullptr && *dir != 0 ? std::string(dir) + "/" : std::string()) + name + ".png";
}

class MatchScreenshot : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (const char* why = TestSupport::OpenTestGL(1280, 1280)) GTEST_SKIP() << why;
    session = std::make_unique<Gameplay::Networking::NetworkSession>(false);
    Content::RegisterMatchScenes();
    Engine::SceneManager::LoadScene(Content::kGameSceneName);
    Step();
  }
  void TearDown() override {
    Engine::Graphics::Shutdown();
    Engine::Platform::Shutdown();
    EngineTest::TearDown();
    session.reset();
  }

  Character* Spawn(int owner, const Vector3& at, int colour) {
    Character* character = GameWorld::Characters::CharacterTemplate().InstantiateInactiveT();
    character->transform()->set_position(at);
    Service::NetObject info;
    info.viewId = 1000 + owner;
    info.owner = owner;
    info.isMine = owner == kLocalActor;
    info.templateName = GameWorld::Characters::kCharacterTemplateName;
    character->gameObject()->AddComponent<Gameplay::Networking::NetworkObject>(*session, info);
    character->gameObject()->SetActive(true);
    character->GetAbility<GameWorld::Characters::RenderAbility>()->SetupColor(
        Content::LobbyPalette()[static_cast<std::size_t>(colour)]);
    return character;
  }

  // What the lobby does for the local player.
  Character* SpawnLocal(const Vector3& at) {
    Character* character = Spawn(kLocalActor, at, 0);
    character->AddAbility(GameWorld::Vision::LightAbilityTemplate())->SetRadius(5.0f);
    GameWorld::Characters::AddInteractAbility(*character);
    GameWorld::Characters::SpectatorTemplate().Instantiate(character->transform());
    GameWorld::Characters::BrainTemplate().Instantiate(character->transform());
    return character;
  }

  GameWorld::Interactable::InteractableObject* Console(const Vector3& at) {
    Engine::GameObject* go = Engine::GameObject::CreateInactive("Console");
    go->set_layer(GameWorld::Characters::kInteractableLayer);
    go->transform()->set_position(at);
    const Vector3 size(0.8f, 1.0f, 0.5f);
    go->AddComponent<Engine::BoxCollider>()->set_size(size);
    go->AddComponent<Engine::MeshFilter>()->set_sharedMesh(Engine::Models::Box(size));
    auto material = Engine::Material::Create("Lit/Flat");
    material->set_color(Engine::Color(0.3f, 0.55f, 0.75f, 1.0f));
    go->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(material);
    auto* station = go->AddComponent<GameWorld::Interactable::InteractableObject>();
    go->SetActive(true);
    return station;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Engine::Overlay::Clear();
      Step(1);
      Engine::Graphics::RenderFrame(false);
    }
    ASSERT_TRUE(Engine::Graphics::ReadScreenPixels(pixels, w, h));
  }
  Color32 At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  }
  void Save(const std::string& name) const {
    const std::string path = ShotPath(name);
    EXPECT_TRUE(Engine::WritePng(path, pixels, w, h)) << path;
  }

  std::unique_ptr<Gameplay::Networking::NetworkSession> session;
  Engine::LogCapture log;
  std::vector<Color32> pixels;
  int w = 0, h = 0;
};

TEST_F(MatchScreenshot, TheShipAroundTheLocalPlayerWithTheHudInBothOrientations) {
  const Vector3 home(0.0f, 0.0f, 0.0f);
  Character* local = SpawnLocal(home);
  Spawn(2, home + Vector3(-1.8f, 0.0f, 1.2f), 3);
  auto* station = Console(home + Vector3(0.9f, 0.5f, 0.6f));
  auto* interact = local->GetAbility<GameWorld::Characters::InteractAbility>();
  ASSERT_NE(interact, nullptr);
  Gameplay::UI::UICharacter* hud = Gameplay::UI::UICharacter::Instance();
  ASSERT_NE(hud, nullptr) << "the game scene builds the HUD";
  auto* use = Gameplay::UI::InputButtonAbility::Find(hud, "Use");
  ASSERT_NE(use, nullptr);
  ASSERT_NE(Gameplay::GameCycle::Instance(), nullptr);
  Gameplay::GameCycle::Instance()->SetTasksProgress(0.35f);  // the task bar a third full

  struct Shape {
    const char* name;
    int width, height;
  };
  for (const Shape& shape : {Shape{"landscape", 1280, 720}, Shape{"portrait", 720, 1280}}) {
    SCOPED_TRACE(shape.name);
    Engine::Screen::SetResolution(shape.width, shape.height, false);
    Frames(40);
    ASSERT_EQ(w, shape.width);
    EXPECT_EQ(interact->targetObject(), station);
    EXPECT_TRUE(use->IsShown());
    EXPECT_TRUE(use->interactable);
    Save(std::string("match-") + shape.name);
    // The use button's light face in the lower right corner: 50 + 105 canvas units in from
    // both edges at 1080 units on the short side.
    const float unit = static_cast<float>(std::min(w, h)) / 1080.0f;
    const Color32 button = At(w - static_cast<int>(155 * unit), static_cast<int>(155 * unit) + 30);
    EXPECT_GT(button.r, 180) << "the Use button is up";
    EXPECT_GT(button.b, 180);
  }
}

TEST_F(MatchScreenshot, TheWinScreenWithTheWinnersOnTheirStands) {
  Spawn(1, Vector3(0.0f), 0);
  Spawn(2, Vector3(2.0f, 0.0f, 0.0f), 3);
  Spawn(3, Vector3(4.0f, 0.0f, 0.0f), 5);
  Character* impostor = Spawn(4, Vector3(6.0f, 0.0f, 0.0f), 1);
  impostor->AddAbility<GameWorld::Characters::ImposterAbility>();
  Gameplay::GameCycle* cycle = Gameplay::GameCycle::Instance();
  ASSERT_NE(cycle, nullptr) << "the game scene builds the match object";
  auto* panel = Vellumtide::LifetimeManagement::Lifetime::GetCached<UI::Game::WinPanel>();
  ASSERT_NE(panel, nullptr) << "the game scene builds the win screen";

  struct Shot {
    const char* name;
    int width, height;
    Gameplay::GameWinType winner;
    std::size_t posed;
  };
  for (const Shot& shot : {Shot{"landscape", 1280, 720, Gameplay::GameWinType::Crewmates, 3},
                           Shot{"portrait", 720, 1280, Gameplay::GameWinType::Impostors, 1}}) {
    SCOPED_TRACE(shot.name);
    Engine::Screen::SetResolution(shot.width, shot.height, false);
    Frames(2);
    panel->OnGameEnded(cycle, shot.winner);
    ASSERT_TRUE(panel->IsShown());
    ASSERT_NE(panel->winCrewRenderer(), nullptr);
    EXPECT_EQ(panel->winCrewRenderer()->Shown().size(), shot.posed);
    Frames(30);
    Save(std::string("match-win-") + shot.name);
    // The picture (the middle of the screen) shows the winners' saturated colours.
    int coloured = 0;
    for (int y = h / 2 - h / 6; y < h / 2 + h / 6; y += 2)
      for (int x = w / 2 - w / 4; x < w / 2 + w / 4; x += 2) {
        const Color32 c = At(x, y);
        const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        if (hi > 140 && hi - lo > 90) ++coloured;
      }
    EXPECT_GT(coloured, 200) << "the winners stand in the picture";
  }
}

}  // namespace
}  // namespace ScreensTests
