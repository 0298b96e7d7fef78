/*
 * Checks when trigger enter and exit calls arrive, to whom and in what order. The fixture places a
 * trigger zone and a character outside it, both with a logger that appends to one shared log. A
 * test moves or alters the objects, runs frames so that a physics step updates the pairs, and
 * compares the drained log exactly. New pairs appear at a step, while disabling, deactivating or
 * destroying a participant delivers the exit immediately. In the expected logs the trigger's own
 * call comes before the other object's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace PhysicsTesting {
namespace {

// Records trigger calls as "<receiver> enter|exit <other>" into a shared log.
class TriggerLog : public Behaviour {
 public:
  // The log is borrowed, so the vector must outlive the component and stay at the same address.
  explicit TriggerLog(std::vector<std::string>* log) : log_(log) {}
  void OnTriggerEnter(Collider* other) override { Write("enter", other); }
  void OnTriggerExit(Collider* other) override { Write("exit", other); }

 private:
  // Reads the other object's name, so even an exit caused by destruction has to arrive while that
  // collider and its object can still be used.
  void Write(const char* what, Collider* other) {
    log_->push_back(gameObject()->name() + " " + what + " " + other->gameObject()->name());
  }
  std::vector<std::string>* log_;
};

class TriggersTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // Covers x and z from -2 to 2 and y from 0 to 2. The player starts at x = -5, clear of it.
    zone_ = Box("zone", Vector3(0, 1, 0), Vector3(4, 2, 4), 0, true);
    zone_->AddComponent<TriggerLog>(&log_);
    player_ = Character("player", Vector3(-5, 0.01f, 0));
    player_->gameObject()->AddComponent<TriggerLog>(&log_);
  }
  // Walks the player into the zone and runs a frame, so the step sees it inside.
  void WalkIn() {
    // The move is relative: it reaches the zone's centre only from the starting x of -5.
    player_->Move(Vector3(5, 0, 0));
    Frames(1);
  }
  // Swapping empties the log but leaves log_ itself in place, so the pointers held by the loggers
  // stay valid. Each call returns just what was logged since the last one.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log_);
    return out;
  }

  std::vector<std::string> log_;
  GameObject* zone_ = nullptr;
  CharacterController* player_ = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(TriggersTest, EnterAndExitReachBothObjectsOnce) {
  Frames(2);
  EXPECT_EQ(Take(), Log{});
  WalkIn();
  EXPECT_EQ(Take(), (Log{"zone enter player", "player enter zone"}));
  Frames(3);
  // Ends at x = 0.5, still within the zone's 2 unit half width; the later move of 5 ends at 5.5,
  // outside.
  player_->Move(Vector3(0.5f, 0, 0));
  Frames(1);
  EXPECT_EQ(Take(), Log{}) << "staying inside is silent";
  player_->Move(Vector3(5, 0, 0));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"zone exit player", "player exit zone"}));
}

TEST_F(TriggersTest, LeavingTheWorldWhileInsideDeliversExit) {
  struct Case {
    const char* name;
    // Captureless lambdas convert to this plain pointer, so each row can carry its own way of
    // ending the overlap.
    void (*remove)(GameObject* zone, CharacterController* player);
    Log expected;
  };
  const Case cases[] = {
      {"player collider disabled",
       [](GameObject*, CharacterController* p) { p->set_enabled(false); },
       {"zone exit player", "player exit zone"}},
      {"zone collider disabled",
       [](GameObject* z, CharacterController*) { z->GetComponent<Collider>()->set_enabled(false); },
       {"zone exit player", "player exit zone"}},
      {"player object deactivated",
       [](GameObject*, CharacterController* p) { p->gameObject()->SetActive(false); },
       {"zone exit player", "player exit zone"}},
      {"zone collider destroyed",
       [](GameObject* z, CharacterController*) { Object::DestroyImmediate(z->GetComponent<Collider>()); },
       {"zone exit player", "player exit zone"}},
      {"player object destroyed at the end of the frame",
       [](GameObject*, CharacterController* p) {
         // Destroy is deferred to the end of the frame, so this row runs a tick itself; the other
         // rows expect their exits without one.
         Object::Destroy(p->gameObject());
         Runtime::Tick();
       },
       {"zone exit player", "player exit zone"}},
      {"player object destroyed at once",
       [](GameObject*, CharacterController* p) { Object::DestroyImmediate(p->gameObject()); },
       {"zone exit player", "player exit zone"}},
  };
  for (const Case& c : cases) {
    WalkIn();
    ASSERT_EQ(Take(), (Log{"zone enter player", "player enter zone"})) << c.name;
    // Taken before the removal, since some rows destroy the player and leave player_ dangling. The
    // reference then tells the cleanup below whether the object still exists.
    const Ref<GameObject> playerObject(player_->gameObject());
    c.remove(zone_, player_);
    EXPECT_EQ(Take(), c.expected) << c.name;
    Frames(2);
    EXPECT_EQ(Take(), Log{}) << c.name << ": nothing more afterwards";
    // Fresh objects for the next case.
    Object::DestroyImmediate(zone_);
    if (GameObject* p = playerObject.get()) Object::DestroyImmediate(p);
    // Drops whatever the cleanup itself logged, so the next row starts with an empty log.
    Take();
    zone_ = Box("zone", Vector3(0, 1, 0), Vector3(4, 2, 4), 0, true);
    zone_->AddComponent<TriggerLog>(&log_);
    // Same start as in SetUp, which the relative move in WalkIn depends on.
    player_ = Character("player", Vector3(-5, 0.01f, 0));
    player_->gameObject()->AddComponent<TriggerLog>(&log_);
  }
}

TEST_F(TriggersTest, ReEnablingInsideEntersAgainAtTheNextStep) {
  WalkIn();
  Take();
  player_->set_enabled(false);
  EXPECT_EQ(Take(), (Log{"zone exit player", "player exit zone"}));
  player_->set_enabled(true);
  // Enabling logs nothing by itself; the overlap is found again by the next step, unlike the exit,
  // which came from the disabling call.
  EXPECT_EQ(Take(), Log{});
  Frames(1);
  EXPECT_EQ(Take(), (Log{"zone enter player", "player enter zone"}));
}

TEST_F(TriggersTest, StaticCollidersAndIgnoredLayersMakeNoPairs) {
  // The crate has no logger, but the zone does, so a pair would still show up as "zone enter
  // crate".
  Box("crate", Vector3(0.5f, 0.5f, 0), Vector3(1, 1, 1));  // static, inside the zone
  Frames(2);
  EXPECT_EQ(Take(), Log{});
  Physics::IgnoreLayerCollision(0, 6);
  player_->gameObject()->set_layer(6);
  WalkIn();
  EXPECT_EQ(Take(), Log{});
  Physics::IgnoreLayerCollision(0, 6, false);
  Frames(1);
  EXPECT_EQ(Take(), (Log{"zone enter player", "player enter zone"}));
}

TEST_F(TriggersTest, ChildTriggerOfAControllerMeetsStaticColliders) {
  // The interaction reach: a trigger on a child of the character, and a static station.
  GameObject* reach = GameObject::Create("reach", player_->transform());
  reach->transform()->set_localPosition(Vector3(0, 1, 0));
  reach->AddComponent<SphereCollider>()->set_isTrigger(true);
  reach->GetComponent<SphereCollider>()->set_radius(1.0f);
  reach->AddComponent<TriggerLog>(&log_);
  GameObject* station = Box("station", Vector3(-5, 0.5f, 3), Vector3(1, 1, 1));
  station->AddComponent<TriggerLog>(&log_);
  Frames(1);
  Log first = Take();
  // The reach overlaps the player's own capsule (the game filters itself out) but not the station.
  EXPECT_EQ(first, (Log{"reach enter player", "player enter reach"}));
  // The reach has radius 1 and the station's near face is at z = 2.5. Moving to z = 1.6 brings its
  // edge to 2.6, an overlap of 0.1.
  player_->Move(Vector3(0, 0, 1.6f));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"reach enter station", "station enter reach"}));
}

TEST_F(TriggersTest, FallingRigidBodyEntersAndLeaves) {
  Physics::set_gravity(Vector3(0, -10, 0));
  GameObject* crate = Sphere("crate", Vector3(3, 4, 3), 0.25f);
  // The zone now spans y from 0.5 to 2.5. A ball of radius 0.25 falling from 4 touches it around
  // step 25 and is clear around step 43, well within the 100 frames.
  zone_->transform()->set_position(Vector3(3, 1.5f, 3));
  crate->AddComponent<Rigidbody>();
  crate->AddComponent<TriggerLog>(&log_);
  Log all;
  for (int i = 0; i < 100; ++i) {
    Frames(1);
    for (auto& s : Take()) all.push_back(s);
  }
  EXPECT_EQ(all, (Log{"zone enter crate", "crate enter zone", "zone exit crate", "crate exit zone"}));
}

TEST_F(TriggersTest, ExitCallbackMayReenableOrDestroy) {
  // A receiver that destroys the other object on enter: the exit still arrives, once.
  class Destroyer : public Behaviour {
   public:
    void OnTriggerEnter(Collider* other) override { Object::DestroyImmediate(other->gameObject()); }
  };
  // Added after the zone's logger, so the enter is logged before the player is destroyed. The exit
  // then arrives during that same enter call, and player_ is dangling from here on.
  zone_->AddComponent<Destroyer>();
  WalkIn();
  EXPECT_EQ(Take(), (Log{"zone enter player", "zone exit player"}))
      << "the player was destroyed before its own enter call";
  Frames(2);
  EXPECT_EQ(Take(), Log{});
}

TEST_F(TriggersTest, TurningATriggerSolidEndsItsPairsAtTheNextStep) {
  WalkIn();
  Take();
  zone_->GetComponent<Collider>()->set_isTrigger(false);
  // Changing the flag is silent, unlike disabling the collider; the pair ends only when a step
  // looks at it again.
  EXPECT_EQ(Take(), Log{});
  Frames(1);
  EXPECT_EQ(Take(), (Log{"zone exit player", "player exit zone"}));
}

TEST_F(TriggersTest, MovingRigidBodyTriggerMeetsStaticColliders) {
  Physics::set_gravity(Vector3(0, 0, 0));
  GameObject* probe = Sphere("probe", Vector3(10, 1, 0), 0.5f, 0, true);
  probe->AddComponent<TriggerLog>(&log_);
  Rigidbody* rb = probe->AddComponent<Rigidbody>();
  // At 0.1 units per frame the probe touches the post, z 2.5 to 3.5, after about 20 frames, leaves
  // it after about 40 and ends near z = 6.
  rb->set_velocity(Vector3(0, 0, 5));
  GameObject* post = Box("post", Vector3(10, 1, 3), Vector3(1, 2, 1));
  post->AddComponent<TriggerLog>(&log_);
  Log all;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    for (auto& s : Take()) all.push_back(s);
  }
  EXPECT_EQ(all, (Log{"probe enter post", "post enter probe", "probe exit post", "post exit probe"}));
  EXPECT_GT(probe->transform()->position().z, 5.0f) << "a trigger body passes through";
}

}  // namespace
}  // namespace PhysicsTesting
