// The roles on real characters and colliders: the impostor's reach, line of sight and cooldown,
// the kill, and what a ghost may still do (walk through walls, use its stations) and may not
// (be killed, report).
#include <memory>
#include <string>
#include <vector>

#include "CharactersTest.h"
#include "content/characters/InteractTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "src/characters/CrewmateAbility.h"
#include "src/characters/DeadBody.h"
#include "src/characters/DeathAbility.h"
#include "src/characters/GhostAbility.h"
#include "src/characters/ImposterAbility.h"
#include "src/characters/InputAbility.h"
#include "src/characters/InteractAbility.h"
#include "src/characters/InteractableObject.h"
#include "src/characters/ReportAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/hud/VirtualInput.h"
#include "src/networking/NetworkingRoom.h"
#include "src/networking/RoomParameters.h"

namespace CharactersTests {
namespace {

using Engine::Vector3;
using GameWorld::Characters::DeadBody;
using GameWorld::Characters::DeathAbility;
using GameWorld::Characters::GhostAbility;
using GameWorld::Characters::ImposterAbility;
using GameWorld::Characters::InputAbility;
using GameWorld::Characters::ReportAbility;
using Vellumtide::LifetimeManagement::Lifetime;

// The capsule's radius on the character template: reach is measured to the capsule's side.
constexpr float kCapsule = 0.35f;

class RolesTest : public CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    // The room's parameters, as a room model holds them.
    ASSERT_NE(Gameplay::Networking::NetworkingRoom::DefaultTemplate().Instantiate(), nullptr);
    Step();
    ASSERT_NE(Lifetime::GetCached<Gameplay::Networking::KillDistanceParameter>(), nullptr);
  }

  static void SetReach(float reach) {
    Lifetime::GetCached<Gameplay::Networking::KillDistanceParameter>()->SetValue(reach);
  }
  static void SetCooldown(float seconds) {
    Lifetime::GetCached<Gameplay::Networking::KillCooldownParameter>()->SetValue(seconds);
  }

  // The local player as the impostor at the origin, facing +z; its ability runs.
  ImposterAbility* LocalImpostor() {
    local = SpawnLocalPlayer();
    local->AddAbility<DeathAbility>();
    auto* impostor = local->AddAbility<ImposterAbility>();
    Step();
    EXPECT_TRUE(impostor->IsActive()) << "only the local player's controller runs the impostor";
    return impostor;
  }
  // Another player's character with a death (a crewmate), optionally an impostor or dead.
  Character* Other(int owner, const Vector3& at, bool impostor = false) {
    Character* c = SpawnRemote(owner, at);
    c->AddAbility<DeathAbility>();
    if (impostor) c->AddAbility<ImposterAbility>();
    return c;
  }
  // A crew station on the interactable layer; `emergency` marks the emergency button.
  static GameWorld::Interactable::InteractableObject* Station(const std::string& name, const Vector3& at,
                                                              bool emergency) {
    Engine::GameObject* go = Engine::GameObject::CreateInactive(name);
    go->set_layer(GameWorld::Characters::kInteractableLayer);
    go->transform()->set_position(at);
    go->AddComponent<Engine::BoxCollider>()->set_size(Vector3(0.4f));
    Engine::GameObject::Create("Crew", go->transform())
        ->AddComponent<GameWorld::Interactable::CrewmateInteractAbility>();
    if (emergency)
      Engine::GameObject::Create("Emergency", go->transform())
          ->AddComponent<GameWorld::Interactable::EmergencyInteractAbility>();
    auto* station = go->AddComponent<GameWorld::Interactable::InteractableObject>();
    go->SetActive(true);
    return station;
  }
  static Engine::GameObject* Wall(const Vector3& at, const Vector3& size) {
    Engine::GameObject* go = Engine::GameObject::Create("Wall");
    go->transform()->set_position(at);
    go->AddComponent<Engine::BoxCollider>()->set_size(size);
    return go;
  }

  Character* local = nullptr;
};

// Each case in a fresh scene: the impostor at the origin after its cooldown, one other character.
TEST_F(RolesTest, TheTargetIsALivingCrewmateInReachAndInPlainSight) {
  enum class Who { Crewmate, Impostor, Ghost };
  enum class Between { Nothing, Wall, Ghost };
  struct Case {
    const char* name;
    float reach;      // the room's kill distance
    float distance;   // from the impostor to the other's capsule side
    Between between;  // what stands halfway
    Who who;
    bool target;
  };
  const std::vector<Case> cases = {
      {"close", 1.5f, 0.3f, Between::Nothing, Who::Crewmate, true},
      {"at the edge of the reach", 1.5f, 1.45f, Between::Nothing, Who::Crewmate, true},
      {"just beyond the reach", 1.5f, 1.6f, Between::Nothing, Who::Crewmate, false},
      {"the shortest reach", 1.0f, 1.2f, Between::Nothing, Who::Crewmate, false},
      {"the longest reach", 2.5f, 2.4f, Between::Nothing, Who::Crewmate, true},
      {"behind a wall", 2.5f, 1.5f, Between::Wall, Who::Crewmate, false},
      {"close behind a wall", 1.5f, 1.0f, Between::Wall, Who::Crewmate, false},
      {"behind a ghost", 2.5f, 2.0f, Between::Ghost, Who::Crewmate, true},
      {"another impostor", 1.5f, 0.5f, Between::Nothing, Who::Impostor, false},
      {"a ghost", 1.5f, 0.5f, Between::Nothing, Who::Ghost, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (n++ > 0) {
      TearDown();
      SetUp();
    }
    ImposterAbility* impostor = LocalImpostor();
    SetReach(c.reach);
    const float z = c.distance + kCapsule;
    Character* other = Other(2, Vector3(0.0f, 0.0f, z), c.who == Who::Impostor);
    if (c.between == Between::Wall) Wall(Vector3(0.0f, 0.6f, z / 2.0f), Vector3(2.0f, 2.0f, 0.1f));
    // A ghost floats through everything: it hides nobody.
    Character* ghost = c.between == Between::Ghost ? Other(3, Vector3(0.0f, 0.0f, z / 2.0f)) : nullptr;
    Step();
    if (c.who == Who::Ghost) other->GetAbility<DeathAbility>()->Kill();
    if (ghost != nullptr) ghost->GetAbility<DeathAbility>()->Kill();
    impostor->currentCooldown = 0.0f;
    Step(2);
    EXPECT_EQ(impostor->targetCharacter(), c.target ? other : nullptr);
    EXPECT_EQ(impostor->haveTarget, c.target);
    const bool candidate = c.who == Who::Crewmate && c.distance <= c.reach;
    EXPECT_EQ(impostor->Candidates().size(), candidate ? 1u : 0u) << "the wall hides, it does not take out of reach";
  }
}

TEST_F(RolesTest, TheReachFollowsTheRoomAndSteppingAroundAWallTargetsInTheSameFrame) {
  ImposterAbility* impostor = LocalImpostor();
  SetReach(1.0f);
  Character* victim = Other(2, Vector3(0.0f, 0.0f, 2.0f + kCapsule));
  impostor->currentCooldown = 0.0f;
  Step(2);
  EXPECT_EQ(impostor->targetCharacter(), nullptr);
  SetReach(2.5f);  // the room's setting changed during the match
  Step();
  EXPECT_EQ(impostor->targetCharacter(), victim) << "a changed kill distance applies at once";
  // A wall in the way; the victim steps out from behind it.
  Engine::GameObject* wall = Wall(Vector3(0.0f, 0.6f, 1.0f), Vector3(1.0f, 2.0f, 0.1f));
  Step();
  EXPECT_EQ(impostor->targetCharacter(), nullptr);
  victim->transform()->set_position(Vector3(1.6f, 0.0f, 1.0f));
  Step();
  EXPECT_EQ(impostor->targetCharacter(), victim) << "in sight again: the target in that frame";
  Engine::Object::DestroyImmediate(wall);
}

TEST_F(RolesTest, TheCooldownGatesTheKillAndRestartsAfterIt) {
  SetCooldown(10.0f);
  SetReach(1.5f);
  ImposterAbility* impostor = LocalImpostor();
  Character* first = Other(2, Vector3(0.0f, 0.0f, 1.0f));
  Character* second = Other(3, Vector3(0.5f, 0.0f, 1.2f));
  EXPECT_NEAR(impostor->currentCooldown, 10.0f, 0.05f) << "a full cooldown at the start";
  // 10 s of 20 ms frames, less a few: no target, and Attack kills nobody.
  Step(490);
  EXPECT_EQ(impostor->targetCharacter(), nullptr);
  EXPECT_EQ(impostor->Candidates().size(), 2u);
  UniversalInputManager::SetButtonClick("Attack");
  Step();
  EXPECT_TRUE(first->GetAbility<DeathAbility>()->IsAlive());
  EXPECT_TRUE(second->GetAbility<DeathAbility>()->IsAlive());
  Step(15);
  ASSERT_EQ(impostor->targetCharacter(), first) << "the nearest in front";
  // The kill: one death, one body, the cooldown full again, the target gone.
  UniversalInputManager::SetButtonClick("Attack");
  Step();
  EXPECT_FALSE(first->GetAbility<DeathAbility>()->IsAlive());
  EXPECT_NE(first->GetAbility<GhostAbility>(), nullptr);
  EXPECT_EQ(Lifetime::GetList<DeadBody>().Count(), 1);
  EXPECT_TRUE(log.Contains("Killed: "));
  EXPECT_GT(impostor->currentCooldown, 9.9f);
  EXPECT_EQ(impostor->targetCharacter(), nullptr);
  EXPECT_EQ(impostor->Candidates().size(), 1u) << "the dead leave the candidates";
  UniversalInputManager::SetButtonClick("Attack");
  Step();
  EXPECT_TRUE(second->GetAbility<DeathAbility>()->IsAlive()) << "a second kill waits for the cooldown";
  Step(505);
  EXPECT_EQ(impostor->targetCharacter(), second);
}

TEST_F(RolesTest, AGhostWalksThroughWallsUsesItsStationsAndCannotReportOrBeKilled) {
  SetReach(2.5f);
  local = SpawnLocalPlayer();
  local->AddAbility<DeathAbility>();
  local->AddAbility<GameWorld::Characters::CrewmateAbility>();
  auto* report = local->AddAbility<ReportAbility>();
  GameWorld::Characters::AddInteractAbility(*local);
  Character* impostor = Other(2, Vector3(0.0f, 0.0f, -1.0f), true);
  Character* victim = Other(3, Vector3(1.5f, 0.0f, 0.0f));
  Step();
  // A body in view: the living player may report it.
  victim->GetAbility<DeathAbility>()->Kill();
  Step(2);
  EXPECT_TRUE(report->HaveReportable());
  // The emergency button and a task station; the living may use both.
  auto* button = Station("Button", Vector3(-3.0f, 0.6f, 0.0f), true);
  auto* task = Station("Task", Vector3(-3.0f, 0.6f, 2.0f), false);
  // The local player dies: a ghost, no report any more, no button.
  local->GetAbility<DeathAbility>()->Kill();
  Step(2);
  ASSERT_NE(local->GetAbility<GhostAbility>(), nullptr);
  EXPECT_FALSE(button->canInteract) << "the dead call no meetings";
  EXPECT_TRUE(task->canInteract);
  EXPECT_FALSE(report->HaveReportable()) << "a ghost cannot report";
  int reports = 0;
  report->Reported.Add([&reports](ReportAbility*) { ++reports; });
  report->Report();
  EXPECT_EQ(reports, 0);
  // A ghost is never a victim.
  EXPECT_FALSE(ImposterAbility::IsVictim(impostor, local));
  // Through a wall: 2 m of walking straight into a wall 1 m ahead.
  Wall(Vector3(0.0f, 0.6f, 1.0f), Vector3(4.0f, 2.0f, 0.2f));
  Step();
  auto* input = local->GetAbility<InputAbility>();
  for (int i = 0; i < 120; ++i) {
    input->SetMovetDirection(Vector3(0.0f, 0.0f, 1.0f));
    Step();
  }
  EXPECT_GT(local->transform()->position().z, 1.5f) << "the wall stopped the ghost";
  // A crew station in reach: the ghost still uses it.
  auto* station = Station("Wiring", local->transform()->position() + Vector3(0.0f, 0.6f, 0.8f), false);
  int used = 0;
  station->OnUsed.Add([&used](Character*) { ++used; });
  Step(3);
  auto* interact = local->GetAbility<GameWorld::Characters::InteractAbility>();
  EXPECT_EQ(interact->targetObject(), station) << "a ghost keeps its tasks";
  UniversalInputManager::SetButtonClick("Use");
  Step(2);
  EXPECT_EQ(used, 1);
}

}  // namespace
}  // namespace CharactersTests
