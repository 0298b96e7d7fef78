// Cooldowns: an act deactivates the ability for `cooldown` seconds of game time, released on
// the first frame strictly after the end; a later act measures from itself.
#include <string>
#include <vector>

#include "UnitsTest.h"
#include "engine/core/Time.h"
#include "src/framework/units/ActiveComponentExtensions.h"
#include "src/framework/units/CooldownComponent.h"

namespace UnitsTests {
namespace {

using Engine::LogType;
using Vellumtide::UnitFramework::ActiveComponentExtensions;
using Vellumtide::UnitFramework::CooldownComponent;

// Quarter-second frames keep every game time exact in float.
class CooldownTest : public UnitsTest {
 protected:
  double frameSeconds() const override { return 0.25; }

  AttackAbility* ArmedAttack() {
    Spawn();
    ActiveComponentExtensions::AddActivator(attack(), Engine::GameObject::Create("Imposter"));
    return attack();
  }
  // Runs frames until the game time reaches `t` (between frames, where game code acts).
  void RunUntil(float t) {
    while (Engine::Time::time() < t) Step();
  }
};

struct CooldownCase {
  const char* name;
  std::vector<float> acts;
  float at;
  bool active;
};

class CooldownRelease : public CooldownTest, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(CooldownRelease, FollowsTheLastAct) {
  AttackAbility* atk = ArmedAttack();
  ASSERT_TRUE(atk->IsActive());
  for (float t : GetParam().acts) {
    RunUntil(t);
    ASSERT_EQ(Engine::Time::time(), t);
    atk->Act();
    EXPECT_FALSE(atk->IsActive());
  }
  RunUntil(GetParam().at);
  ASSERT_EQ(Engine::Time::time(), GetParam().at);
  EXPECT_EQ(atk->IsActive(), GetParam().active);
}

INSTANTIATE_TEST_SUITE_P(Cases, CooldownRelease,
                         ::testing::Values(CooldownCase{"InactiveDuring", {10.0f}, 11.0f, false},
                                           CooldownCase{"InactiveAtTheEndExactly", {10.0f}, 12.0f, false},
                                           CooldownCase{"ReleasedOnTheFirstFrameAfter", {10.0f}, 12.25f, true},
                                           CooldownCase{"SecondActExtends", {10.0f, 11.0f}, 12.25f, false},
                                           CooldownCase{"ExtendedEndIsExclusive", {10.0f, 11.0f}, 13.0f, false},
                                           CooldownCase{
                                               "ExtendedReleasedAfterTheLaterAct", {10.0f, 11.0f}, 13.25f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CooldownTest, RecordsTheActTimeAndStopsUpdatingWhenReleased) {
  AttackAbility* atk = ArmedAttack();
  auto* cooldown = atk->GetComponent<CooldownComponent>();
  ASSERT_NE(cooldown, nullptr);
  EXPECT_EQ(cooldown->Ability(), static_cast<Vellumtide::UnitFramework::IActAbility*>(atk));
  RunUntil(1.0f);
  atk->Act();
  EXPECT_EQ(cooldown->LastAct(), 1.0f);
  EXPECT_FALSE(ActiveComponentExtensions::IsAvailable(atk));  // the cooldown holds it too
  RunUntil(3.25f);
  EXPECT_TRUE(atk->IsActive());
  EXPECT_EQ(atk->activations, 2);
  EXPECT_EQ(atk->deactivations, 1);
}

TEST_F(CooldownTest, DisabledCooldownDoesNotListen) {
  AttackAbility* atk = ArmedAttack();
  atk->GetComponent<CooldownComponent>()->set_enabled(false);
  atk->Act();
  EXPECT_TRUE(atk->IsActive());
  atk->GetComponent<CooldownComponent>()->set_enabled(true);
  atk->Act();
  EXPECT_FALSE(atk->IsActive());
}

TEST_F(CooldownTest, CooldownWithoutAnActingAbilityFailsAtCreation) {
  Engine::GameObject* object = Engine::GameObject::Create("Broken");
  object->AddComponent<CooldownComponent>(1.0f);
  EXPECT_EQ(log.Count(LogType::Exception), 1);
}

TEST_F(CooldownTest, DestroyedWhileCoolingDownIsNoLongerUpdated) {
  AttackAbility* atk = ArmedAttack();
  atk->Act();
  Engine::Object::Destroy(atk->GetComponent<CooldownComponent>());
  Step(20);                       // would crash or log if the dispatcher still called it
  EXPECT_FALSE(atk->IsActive());  // its deactivator entry outlives it, as any object's does
  EXPECT_EQ(log.Count(LogType::Exception) + log.Count(LogType::Error), 0);
}

}  // namespace
}  // namespace UnitsTests
