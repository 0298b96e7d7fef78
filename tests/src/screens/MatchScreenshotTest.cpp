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
#include "content/minigames/MinigameTemplates.h"
#include "content/palette/LobbyPalette.h"
#include "content/scenes/MatchScenes.h"
#include "content/vision/LightTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Math.h"
#include "engine/math/Vector.h"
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
#include "src/bots/MinigameSolver.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/CrewmateAbility.h"
#include "src/characters/ImposterAbility.h"
#include "src/characters/InteractAbility.h"
#include "src/characters/InteractableObject.h"
#include "src/characters/OperatorAbility.h"
#include "src/characters/RenderAbility.h"
#include "src/characters/RotateAbility.h"
#include "src/characters/Spectator.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/hud/InputButtonAbility.h"
#include "src/hud/TodoListUIAbility.h"
#include "src/hud/UICharacter.h"
#include "src/match/CrewmatesLightController.h"
#include "src/match/GameCycle.h"
#include "src/match/TasksListAbility.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/PuzzleOption.h"
#include "src/minigames/WiresControllerAbility.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkSession.h"
#include "src/screens/WinCrewRenderer.h"
#include "src/screens/WinPanel.h"
#include "src/vision/LightAbility.h"
#include "src/world/MapObjects.h"
#include "src/world/SabotageStations.h"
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
  Character* local = SpawnLocal(Vector3(0.0f));
  Character* other = Spawn(2, Vector3(0.0f), 3);
  auto* interact = local->GetAbility<GameWorld::Characters::InteractAbility>();
  ASSERT_NE(interact, nullptr);
  Gameplay::UI::UICharacter* hud = Gameplay::UI::UICharacter::Instance();
  ASSERT_NE(hud, nullptr) << "the game scene builds the HUD";
  auto* use = Gameplay::UI::InputButtonAbility::Find(hud, "Use");
  ASSERT_NE(use, nullptr);
  ASSERT_NE(Gameplay::GameCycle::Instance(), nullptr);
  Gameplay::GameCycle::Instance()->SetTasksProgress(0.35f);  // the task bar a third full
  auto* spectator = Vellumtide::LifetimeManagement::Lifetime::GetCached<Gameplay::Player::Spectator>();
  ASSERT_NE(spectator, nullptr);

  // The ship put the local player on a spawn point. Take them to the task station whose front
  // faces the camera best (a station against a wall between it and the camera would be hidden),
  // facing it, with the camera rig along and the other player beside them.
  const auto placeAtStation = [&]() -> GameWorld::Interactable::InteractableObject* {
    Vector3 view = spectator->Camera()->transform()->forward();
    view.y = 0.0f;
    GameWorld::Interactable::StationMapData* best = nullptr;
    float bestScore = -2.0f;
    for (auto* data : Engine::FindObjectsOfType<GameWorld::Interactable::StationMapData>()) {
      if (data->station.kind != GameWorld::Interactable::StationKind::Task) continue;
      Vector3 front = data->usePoint - data->transform()->position();
      front.y = 0.0f;
      const float score = -Engine::Vec::Dot(Engine::Vec::Normalize(front), Engine::Vec::Normalize(view));
      if (score > bestScore) {
        bestScore = score;
        best = data;
      }
    }
    if (best == nullptr) return nullptr;
    Vector3 facing = best->transform()->position() - best->usePoint;
    facing.y = 0.0f;
    const Engine::Quaternion towardStation = Engine::Quat::LookRotation(facing);
    local->transform()->set_position(best->usePoint);
    local->transform()->set_rotation(towardStation);
    if (auto* rotate = local->GetAbility<GameWorld::Characters::RotateAbility>())
      rotate->targetRotation = towardStation;
    if (auto* rig = spectator->GetAbility<Gameplay::Player::OperatorAbility>())
      rig->transform()->set_position(best->usePoint);
    other->transform()->set_position(best->usePoint + Engine::Quat::Rotate(towardStation, Vector3(-1.4f, 0.0f, -0.6f)));
    return best->GetComponent<GameWorld::Interactable::InteractableObject>();
  };

  struct Shape {
    const char* name;
    int width, height;
  };
  for (const Shape& shape : {Shape{"landscape", 1280, 720}, Shape{"portrait", 720, 1280}}) {
    SCOPED_TRACE(shape.name);
    Engine::Screen::SetResolution(shape.width, shape.height, false);
    Frames(2);  // the rig turns for the new shape
    GameWorld::Interactable::InteractableObject* station = placeAtStation();
    ASSERT_NE(station, nullptr) << "the game scene makes the ship's task stations usable";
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

TEST_F(MatchScreenshot, TheTaskListAndTheWiringHalfSolvedOverTheGame) {
  Engine::PlatformOptions options;
  options.headless = true;
  ASSERT_TRUE(Engine::InputSystem::Initialize(options));
  Engine::Screen::SetResolution(1280, 720, false);
  Character* local = SpawnLocal(Vector3(0.0f));
  Frames(2);
  Gameplay::GameCycle* cycle = Gameplay::GameCycle::Instance();
  ASSERT_NE(cycle, nullptr);
  auto* list = cycle->GetAbility<Gameplay::TasksListAbility>();
  ASSERT_NE(list, nullptr) << "the match object carries the task list";
  // Four tasks from four stations (one done), a repair line and the reminder line.
  std::vector<GameWorld::Puzzles::PuzzleAbility*> stations;
  for (auto* station : Vellumtide::LifetimeManagement::Lifetime::GetList<GameWorld::Puzzles::PuzzleAbility>().ToList())
    if (station != nullptr && station->addToTasks && station->TargetPuzzle() != nullptr) stations.push_back(station);
  ASSERT_GE(stations.size(), 5u) << "the ship's task stations carry their minigames";
  for (std::size_t i = 0; i < 4; ++i)
    list->AddTask(stations[i]->TargetPuzzle(),
                  stations[i]->TargetPuzzle()->TypeName() + " (" + stations[i]->Unit()->gameObject()->name() + ")",
                  false);
  list->AddTask(stations[4]->TargetPuzzle(), "Reactor meltdown", true);
  stations[1]->TargetPuzzle()->Complete(true);
  Frames(20);
  Save("tasks-list-landscape");
  auto* todo = Gameplay::UI::UICharacter::Instance()->GetAbility<Gameplay::UI::TodoListUIAbility>();
  ASSERT_NE(todo, nullptr);
  EXPECT_EQ(todo->LineCount(), 5u);

  // The local player opens a wiring station: the panel over the running game; a bot's pointer
  // puts two wires in.
  GameWorld::Puzzles::PuzzleAbility* wiringStation = nullptr;
  for (auto* station : stations)
    if (station != stations[1] && station->TargetPuzzle()->puzzleTemplate == &Content::WiringTemplate() &&
        wiringStation == nullptr)
      wiringStation = station;
  ASSERT_NE(wiringStation, nullptr) << "the ship has a wiring task";
  wiringStation->Unit()->Use(local);
  ASSERT_NE(wiringStation->TargetPuzzle()->Puzzle(), nullptr);
  auto* wiring = wiringStation->TargetPuzzle()->Puzzle()->GetAbility<GameWorld::Puzzles::WiresControllerAbility>();
  ASSERT_NE(wiring, nullptr);
  Gameplay::Bots::MinigameSolver solver;
  solver.Start();
  for (int i = 0; i < 400 && wiring->ConnectedCount() < 2; ++i) {
    solver.Step(0.02f);
    Frames(1);
  }
  solver.Stop();
  EXPECT_EQ(wiring->ConnectedCount(), 2);
  Frames(10);
  Save("wiring-half-landscape");
  // Above the first row and below the last, mid-width, the panel's dark face (no cable crosses
  // there); outside the frame the ship still shows.
  for (const int y : {h / 6, h - h / 6}) {
    const Color32 face = At(w / 2, y);
    EXPECT_LT(std::max({face.r, face.g, face.b}), 90) << "the panel's dark face at y " << y;
    EXPECT_GT(std::max({face.r, face.g, face.b}), 15) << "the panel's dark face at y " << y;
  }
  // Two lamps green: count clearly green pixels in the lamps' column (right side of the panel).
  int green = 0;
  for (int y = 0; y < h; ++y)
    for (int x = w * 78 / 100; x < w * 84 / 100; ++x) {
      const Color32 c = At(x, y);
      if (c.g > 180 && c.r < 120 && c.b < 140) ++green;
    }
  EXPECT_GT(green, 200) << "two lamps are green";
  Engine::InputSystem::Shutdown();
}

// The lights sabotage from a crewmate's view: the lit circle shrinks to the blackout radius.
TEST_F(MatchScreenshot, TheLightsOutFromACrewmatesView) {
  Engine::Screen::SetResolution(1280, 720, false);
  Character* local = SpawnLocal(Vector3(0.0f));
  local->AddAbility<GameWorld::Characters::CrewmateAbility>();
  Frames(30);
  const auto meanLight = [&] {
    double sum = 0.0;
    for (const Color32& c : pixels) sum += c.r + c.g + c.b;
    return sum / static_cast<double>(pixels.size());
  };
  const double lit = meanLight();
  GameWorld::Interactable::LaunchSabotageInteractableAbility* lights = nullptr;
  for (auto* launch :
       Vellumtide::LifetimeManagement::Lifetime::GetList<GameWorld::Interactable::LaunchSabotageInteractableAbility>()
           .ToList())
    if (launch != nullptr && launch->Kind() == GameWorld::Interactable::SabotageKind::Lights) lights = launch;
  ASSERT_NE(lights, nullptr) << "the ship's lights station has its launch";
  ASSERT_TRUE(lights->Launch());
  Frames(30);
  EXPECT_FLOAT_EQ(local->GetAbility<GameWorld::Vision::LightAbility>()->Radius(),
                  Gameplay::CrewmatesLightController::DarkRadius());
  Save("lights-out-landscape");
  EXPECT_LT(meanLight(), lit * 0.7) << "most of what was lit is dark";
}

TEST_F(MatchScreenshot, EveryMinigameMidPlayOverTheGame) {
  Engine::PlatformOptions options;
  options.headless = true;
  ASSERT_TRUE(Engine::InputSystem::Initialize(options));
  Engine::Screen::SetResolution(1280, 720, false);
  SpawnLocal(Vector3(0.0f));
  Frames(2);
  // Each minigame of the task stations, opened over the running game and played part of the way
  // by the bot's pointer.
  struct Shot {
    const char* id;
    int frames;  // of play before the picture
  };
  const Shot shots[] = {{"wiring", 60},         {"code-lock", 100},          {"three-in-a-row", 40},
                        {"colour-pairs", 40},   {"temperature-control", 30}, {"engine-positioning", 30},
                        {"network-restart", 40}};
  int taken = 0;
  for (const Shot& shot : shots) {
    const auto* found = Content::MinigameTemplate(shot.id);
    if (found == nullptr) continue;
    SCOPED_TRACE(shot.id);
    GameWorld::Puzzles::PuzzleCharacter* puzzle = found->Instantiate();
    ASSERT_NE(puzzle, nullptr);
    Gameplay::Bots::MinigameSolver solver;
    solver.Start();
    for (int i = 0; i < shot.frames; ++i) {
      solver.Step(0.02f);
      Frames(1);
    }
    solver.Stop();
    Frames(2);
    Save(std::string("minigame-") + shot.id);
    // The panel draws over the game: its dark grey face fills much of the middle of the screen,
    // and its parts show colours or light greys on it.
    int face = 0, parts = 0, samples = 0;
    for (int y = h / 4; y < h * 3 / 4; y += 2)
      for (int x = w / 4; x < w * 3 / 4; x += 2) {
        const Color32 c = At(x, y);
        const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        ++samples;
        if (hi >= 25 && hi <= 70 && hi - lo < 25) ++face;
      }
    for (int y = 0; y < h; y += 2)
      for (int x = 0; x < w * 9 / 10; x += 2) {  // the close button's white stays out
        const Color32 c = At(x, y);
        const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        if (hi > 120 && hi - lo > 60) ++parts;
      }
    EXPECT_GT(face, samples / 8) << "the panel's face";
    EXPECT_GT(parts, 100) << "the minigame's parts show";
    Engine::Object::Destroy(puzzle->gameObject());
    Frames(2);
    ++taken;
  }
  EXPECT_EQ(taken, 7);
  Engine::InputSystem::Shutdown();
}

}  // namespace
}  // namespace ScreensTests
