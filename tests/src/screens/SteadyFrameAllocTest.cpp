// Steady match frames allocate nothing with the HUD and interaction running: the local player on
// the ship holding the stick, a station in reach (targeted, highlighted), another player near,
// the task bar following the match's progress. Counts every operator new of the process.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "content/characters/CharacterTemplates.h"
#include "content/characters/InteractTemplate.h"
#include "content/scenes/MatchScenes.h"
#include "content/vision/LightTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerInput.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/InputAbility.h"
#include "src/characters/InteractAbility.h"
#include "src/characters/Spectator.h"
#include "src/hud/VirtualInput.h"
#include "src/match/GameCycle.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkSession.h"
#include "src/vision/LightAbility.h"
#include "src/world/MapObjects.h"
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"

namespace ScreensTests {
namespace {

using Engine::Vector3;
using GameWorld::Characters::Character;

class SteadyMatchFrameTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Screen::Reset(1280, 720);
    session = std::make_unique<Gameplay::Networking::NetworkSession>(false);
    Content::RegisterMatchScenes();
    Engine::SceneManager::LoadScene(Content::kGameSceneName);
    Step();
  }
  void TearDown() override {
    EngineTest::TearDown();
    session.reset();
  }
  Character* Spawn(int owner, const Vector3& at) {
    Character* character = GameWorld::Characters::CharacterTemplate().InstantiateInactiveT();
    character->transform()->set_position(at);
    Service::NetObject info;
    info.viewId = 1000 + owner;
    info.owner = owner;
    info.isMine = owner == 1;
    info.templateName = GameWorld::Characters::kCharacterTemplateName;
    character->gameObject()->AddComponent<Gameplay::Networking::NetworkObject>(*session, info);
    character->gameObject()->SetActive(true);
    return character;
  }

  std::unique_ptr<Gameplay::Networking::NetworkSession> session;
  Engine::LogCapture log;
};

TEST_F(SteadyMatchFrameTest, TheHudAndTheReachDoNotAllocateInSteadyFrames) {
  GameWorld::Interactable::StationMapData* task = nullptr;
  for (auto* data : Engine::FindObjectsOfType<GameWorld::Interactable::StationMapData>())
    if (task == nullptr && data->station.kind == GameWorld::Interactable::StationKind::Task) task = data;
  ASSERT_NE(task, nullptr);
  Character* local = Spawn(1, task->usePoint);
  local->AddAbility(GameWorld::Vision::LightAbilityTemplate());
  GameWorld::Characters::AddInteractAbility(*local);
  GameWorld::Characters::SpectatorTemplate().Instantiate(local->transform());
  GameWorld::Characters::BrainTemplate().Instantiate(local->transform());
  Step();
  local->transform()->set_position(task->usePoint);
  Spawn(2, task->usePoint + Vector3(1.0f, 0.0f, 0.0f));
  Gameplay::GameCycle::Instance()->SetTasksProgress(0.4f);

  // A finger holds the stick a little off centre: the player leans on the station without
  // leaving its reach (the console's body stops the walk).
  Engine::ManualPointer pointer;
  ASSERT_NE(Engine::EventSystem::current(), nullptr) << "the HUD brings an event system";
  Engine::EventSystem::current()->set_pointerSource(&pointer);
  Vector3 toward = task->transform()->position() - task->usePoint;
  toward.y = 0.0f;
  local->transform()->set_rotation(Engine::Quat::LookRotation(toward));
  pointer.MoveTo(Engine::Vector2(130.0f, 130.0f));
  pointer.Press(true);
  Step();
  pointer.MoveTo(Engine::Vector2(138.0f, 136.0f));
  Step(150);  // warm-up: lists, caches, voices and the stick's first drag reach their size
  auto* interact = local->GetAbility<GameWorld::Characters::InteractAbility>();
  ASSERT_NE(interact->targetObject(), nullptr) << "a station in reach and targeted";
  // One use during the warm-up: its sound opens the audio device, its animation plays once.
  local->GetAbility<GameWorld::Characters::InputAbility>()->Use();
  Step(30);
  ASSERT_GT(std::abs(UniversalInputManager::GetAxis("Horizontal")), 0.0f) << "the stick is held off centre";
  TestSupport::Allocations::Start();
  Step(100);
  const long allocations = TestSupport::Allocations::Stop();
  pointer.Press(false);
  Step();
  EXPECT_NE(interact->targetObject(), nullptr);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace ScreensTests
