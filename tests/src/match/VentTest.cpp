// Vents on the real ship with this process's game client as the impostor: entering hides the
// character on this screen and holds it still, the arrows lead to the linked vents, and climbing
// out at any vent of the network releases everything.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "src/characters/Brain.h"
#include "src/characters/MoveAbility.h"
#include "src/characters/RenderAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/world/MapObjects.h"
#include "src/world/Vents.h"
#include "tests/src/match/RolesFixture.h"

namespace Gameplay::Test {
namespace {

using GameWorld::Interactable::VentAbility;
using GameWorld::Interactable::VentSelectorAbility;
using Vellumtide::LifetimeManagement::Lifetime;

// Each test starts in a running match with this client as the impostor. A fatal failure in SetUp
// makes the test framework skip the test body, so the bodies use the character and the vent
// selector without checking them again.
class VentTest : public RolesFixture {
 protected:
  void SetUp() override {
    RolesFixture::SetUp();
    // The counter is shared by all instances of the fixture and raised before use, so the rooms
    // are VENT11, VENT12 and so on, and no two tests share a name.
    HostedRoom("VENT" + std::to_string(++room_), 3);
    StartWithImpostors({Networking::Network::LocalActor()});
    me = Lifetime::GetCached<Gameplay::Player::Brain>()->Body();
    ASSERT_NE(me, nullptr);
    ASSERT_NE(VentSelectorAbility::Instance(), nullptr);
  }
  static void Use(const char* vent, GameWorld::Characters::Character* user) {
    VentAbility::Find(vent)->Unit()->Use(user);
  }
  // Judged by whether the animator's object is switched off. Without an animator the answer is
  // false, so a missing model cannot pass for a hidden one.
  bool Hidden() const {
    auto* render = me->GetAbility<GameWorld::Characters::RenderAbility>();
    return render->animator != nullptr && !render->animator->gameObject()->activeSelf();
  }
  bool CanWalk() const { return me->GetAbility<GameWorld::Characters::MoveAbility>()->IsActive(); }
  // Compares the ground position only, since the character and the vent may stand at different
  // heights.
  bool At(const char* vent) const {
    const Engine::Vector3 v = VentAbility::Find(vent)->transform()->position();
    const Engine::Vector3 p = me->transform()->position();
    return std::hypot(v.x - p.x, v.z - p.z) < 1e-3f;
  }
  // Joins the ids in arrow order with a space after each one, the last included, so the expected
  // strings end in a space and also pin the order.
  static std::string ArrowTargets() {
    std::string out;
    for (const auto& v : VentSelectorAbility::Instance()->Vents()) out += v->data->station.id + " ";
    return out;
  }
  // Looks at every vent rather than the one just used, which is how a vent that was entered but
  // not left through gets noticed.
  static bool AnyHeld() {
    for (VentAbility* v : Lifetime::GetList<VentAbility>().ToList())
      if (v->isUsing || v->LeaveMode()) return true;
    return false;
  }

  GameWorld::Characters::Character* me = nullptr;
  static inline int room_ = 10;
};

TEST_F(VentTest, EnterMoveByArrowAndLeaveAtAnotherVentReleasesTheWholeNetwork) {
  Use("vent-admin", me);
  Step(2);
  EXPECT_TRUE(VentAbility::Inside());
  EXPECT_TRUE(At("vent-admin"));
  EXPECT_TRUE(Hidden()) << "hidden on the impostor's own screen";
  EXPECT_FALSE(CanWalk());
  EXPECT_EQ(ArrowTargets(), "vent-navigation vent-electrical ");
  EXPECT_EQ(VentSelectorAbility::Instance()->ArrowCount(), 2u);

  // The index refers to the current arrow list, so 0 means vent-navigation here. After the move
  // the list is rebuilt and the same index would mean vent-admin.
  VentSelectorAbility::Instance()->ChangeVent(0);
  Step(2);
  EXPECT_TRUE(At("vent-navigation"));
  EXPECT_EQ(ArrowTargets(), "vent-admin vent-electrical ") << "the arrows follow the vent the character is at";
  EXPECT_TRUE(Hidden());
  EXPECT_FALSE(CanWalk());

  // Using a vent while inside climbs out. This is not the vent the character entered by, so the
  // release has to reach across the network of vents.
  Use("vent-navigation", me);
  Step(2);
  EXPECT_FALSE(VentAbility::Inside());
  EXPECT_TRUE(At("vent-navigation"));
  EXPECT_FALSE(Hidden());
  EXPECT_TRUE(CanWalk()) << "walking is released whichever vent the character leaves at";
  EXPECT_FALSE(AnyHeld()) << "the entry vent's leave action is reset too";
  EXPECT_EQ(VentSelectorAbility::Instance()->ArrowCount(), 0u);

  // The entry vent takes a new entry at once (its action was reset, not left on leave).
  Use("vent-admin", me);
  Step(2);
  EXPECT_TRUE(VentAbility::Inside());
  Use("vent-admin", me);
  Step(2);
  EXPECT_FALSE(VentAbility::Inside());
  EXPECT_TRUE(CanWalk());
  EXPECT_FALSE(Hidden());
}

TEST_F(VentTest, AnotherPlayersCopyUsingAVentChangesNothingHere) {
  GameWorld::Characters::Character* other = CharacterOf(raw[0]->LocalActor());
  ASSERT_NE(other, nullptr);
  // The user is the local copy of another member's character. The selector and the inside flag
  // belong to this client's player and must not react to it.
  Use("vent-medbay", other);
  Step(2);
  EXPECT_FALSE(VentAbility::Inside());
  EXPECT_EQ(VentSelectorAbility::Instance()->ArrowCount(), 0u);
}

TEST(VentArrows, TipOffsetGrowsWithTheSquareOfTheDistance) {
  struct Case {
    float distance, farthest, expected;
  };
  // The offset runs from 0.3 at no distance to 1.0 at the farthest vent. For 10 of 20 the ratio is
  // 0.5 and its square 0.25, giving 0.3 + 0.7 * 0.25 = 0.475. A distance of 40 is past the
  // farthest and stays at 1.0.
  for (const Case& c : {Case{10, 20, 0.475f}, Case{0, 20, 0.3f}, Case{20, 20, 1.0f}, Case{40, 20, 1.0f}})
    EXPECT_NEAR(VentSelectorAbility::TipOffset(c.distance, c.farthest, 1.0f), c.expected, 1e-5f) << c.distance;
}

}  // namespace
}  // namespace Gameplay::Test
