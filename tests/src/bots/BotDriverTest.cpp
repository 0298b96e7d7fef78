// The bot on the built ship: walks to named places through the virtual input, past walls, with
// and without the on-screen stick, and presses buttons that reach the character.
#include <gtest/gtest.h>

#include <cmath>

#include "content/characters/CharacterTemplates.h"
#include "content/hud/HudTemplate.h"
#include "content/maps/ShipMapBuiltIn.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "src/bots/BotDriver.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/InputAbility.h"
#include "src/characters/InputPlayer.h"
#include "src/characters/Spectator.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/hud/JoystickAbility.h"
#include "src/world/ShipBuilder.h"
#include "src/world/ShipLocation.h"
#include "src/world/ShipMapLoader.h"
#include "support/EngineTest.h"

namespace {

using namespace GameWorld::Interactable;
using Gameplay::Bots::BotDriver;
using Gameplay::Bots::BotScript;
using GameWorld::Characters::Character;
using Vellumtide::LifetimeManagement::Lifetime;

constexpr double kFrame = 1.0 / 30.0;
constexpr float kWalkSpeed = 1.0f;  // the character template's speed before any room parameter

class BotDriverTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    StartEngine(kFrame);
    Step();
    ship = BuildShip(Content::BuiltInShipMap());
    body =
        GameWorld::Characters::CharacterTemplate().Instantiate(Engine::Vector3(0.0f), Engine::Quaternion(1, 0, 0, 0));
    GameWorld::Characters::SpectatorTemplate().Instantiate(body->transform());
    GameWorld::Characters::BrainTemplate().Instantiate(body->transform());
    Step(30);  // the camera rig settles behind the body
  }

  BotDriver* Play(const std::string& text) {
    BotScript script;
    std::string error;
    EXPECT_TRUE(Gameplay::Bots::ParseBotScript(text, script, error)) << error;
    return Gameplay::Bots::StartBot(std::move(script));
  }

  // Frames a walk of the graph's route may take: its length at walking speed, half as much again
  // for turns and wall slides, and a second to spare.
  int FrameBudget(const std::string& place) const {
    std::vector<Engine::Vector2> path;
    const Engine::Vector3 at = body->transform()->position();
    const auto target = ResolvePlace(*ship->Map(), ship->Graph(), place);
    EXPECT_TRUE(target.has_value()) << place;
    EXPECT_TRUE(ship->Graph().PathBetween({at.x, at.z}, target->point, path, PhysicsClearLine())) << place;
    std::vector<Engine::Vector2> whole{{at.x, at.z}};
    whole.insert(whole.end(), path.begin(), path.end());
    return static_cast<int>(PathLength(whole) / kWalkSpeed * 1.5f / kFrame) + 30;
  }

  // Steps until the log holds `line`; returns the frames it took, or -1.
  int StepUntil(const std::string& line, int budget) {
    for (int frame = 1; frame <= budget; ++frame) {
      Step();
      if (log.Contains(line)) return frame;
    }
    return -1;
  }

  float DistanceTo(const std::string& station) const {
    const MapStation* s = ship->Map()->FindStation(station);
    const Engine::Vector2 use = StationUsePoint(*ship->Map(), *s);
    const Engine::Vector3 at = body->transform()->position();
    return std::hypot(at.x - use.x, at.z - use.y);
  }

  Engine::LogCapture log;
  ShipLocation* ship = nullptr;
  Character* body = nullptr;
};

TEST_F(BotDriverTest, WalksAcrossTheShipToAStation) {
  // From the mess hall to the far south-east corner: two doorways, a corridor and a turn.
  const int budget = FrameBudget("electrical-wiring");
  Play("goto electrical-wiring");
  const int frames = StepUntil("Bot reached electrical-wiring", budget);
  ASSERT_GT(frames, 0) << "not there within " << budget << " frames; the body is at " << body->transform()->position().x
                       << ", " << body->transform()->position().z;
  EXPECT_LT(DistanceTo("electrical-wiring"), 0.3f);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "Bot"), 0);
  std::printf("[ measure  ] electrical-wiring reached in %d frames of %d allowed\n", frames, budget);
}

TEST_F(BotDriverTest, VisitsRoomsAndStationsInTurn) {
  Play("goto Medbay\ngoto vent-reactor\ngoto security-console\nsay there");
  for (const char* place : {"Medbay", "vent-reactor", "security-console"})
    ASSERT_GT(StepUntil(std::string("Bot reached ") + place, FrameBudget(place)), 0) << place;
  ASSERT_GT(StepUntil("Bot says there", 5), 0);
  EXPECT_GT(StepUntil("Bot script done", 5), 0);
  EXPECT_LT(DistanceTo("security-console"), 0.3f);
}

TEST_F(BotDriverTest, TakesTheOnScreenStickWhileItWalks) {
  // The stick writes its (zero) deflection every frame; the bot holds it as a finger would.
  Content::CreateGameHud();
  Step();
  auto sticks = Lifetime::GetList<Gameplay::UI::JoystickAbility>().ToList();
  ASSERT_FALSE(sticks.empty());
  Play("goto admin-code-lock");
  Step(2);
  EXPECT_FALSE(sticks[0]->IsActive()) << "held while walking";
  ASSERT_GT(StepUntil("Bot reached admin-code-lock", FrameBudget("admin-code-lock")), 0);
  Step();
  EXPECT_TRUE(sticks[0]->IsActive()) << "let go on arrival";
  EXPECT_LT(DistanceTo("admin-code-lock"), 0.3f);
}

TEST_F(BotDriverTest, StickUndoesTheCameraRelativeMapping) {
  auto* brain = Lifetime::GetCached<Gameplay::Player::Brain>();
  ASSERT_NE(brain, nullptr);
  const Engine::Transform* camera = brain->GetAbility<Gameplay::Player::InputPlayer>()->camera.get();
  ASSERT_NE(camera, nullptr);
  const Engine::Vector3 up = brain->transform()->up();
  for (const Engine::Vector3& wanted : {Engine::Vector3(1, 0, 0), Engine::Vector3(0, 0, 1),
                                        Engine::Vector3(-0.6f, 0, 0.8f), Engine::Vector3(0, 0, -1)}) {
    const Engine::Vector2 stick = BotDriver::StickFor(wanted, camera, up);
    // What the player controller makes of that stick.
    Engine::Vector3 d = camera->TransformDirection(Engine::Vector3(stick.x, 0.0f, stick.y));
    d = Engine::Quat::Rotate(Engine::Quat::FromToRotation(camera->up(), up), d);
    d.y = 0.0f;
    EXPECT_GT(glm::dot(glm::normalize(d), wanted), 0.999f) << wanted.x << ", " << wanted.z;
    EXPECT_LE(std::hypot(stick.x, stick.y), 1.0001f);
  }
}

TEST_F(BotDriverTest, PressesReachTheCharacterInOrder) {
  auto* input = body->GetAbility<GameWorld::Characters::InputAbility>();
  ASSERT_NE(input, nullptr);
  std::vector<std::string> seen;
  input->OnUsed.Add([&] { seen.push_back("Use"); });
  input->OnReport.Add([&] { seen.push_back("Report"); });
  input->OnAttack.Add([&] { seen.push_back("Attack"); });
  Play("use\nwait 0.1\npress Report\npress Attack");
  ASSERT_GT(StepUntil("Bot script done", 30), 0);
  Step(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"Use", "Report", "Attack"}));
}

TEST_F(BotDriverTest, AnUnknownPlaceIsReportedAndTheScriptGoesOn) {
  Play("goto attic\nsay next");
  ASSERT_GT(StepUntil("Bot says next", 10), 0);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "Bot cannot find attic"), 1);
}

}  // namespace
