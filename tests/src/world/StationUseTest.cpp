// The ship's stations made usable: the markers of each kind, and from every station's use point a
// player of the right role gets that very station as the target (through the real walls of the
// ship), uses it and the use is logged; a player of the other role gets nothing there.
#include <gtest/gtest.h>

#include <string>

#include "content/characters/CharacterTemplates.h"
#include "content/characters/InteractTemplate.h"
#include "content/maps/ShipMapBuiltIn.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "src/characters/Character.h"
#include "src/characters/ImposterAbility.h"
#include "src/characters/InputAbility.h"
#include "src/characters/InteractAbility.h"
#include "src/characters/InteractableObject.h"
#include "src/world/MapObjects.h"
#include "src/world/ShipBuilder.h"
#include "src/world/ShipMapLoader.h"
#include "src/world/StationUse.h"
#include "support/EngineTest.h"

namespace {

using namespace GameWorld::Interactable;
using Content::BuiltInShipMap;
using GameWorld::Characters::Character;
using GameWorld::Characters::InteractAbility;

class StationUseTest : public TestSupport::EngineTest {
 protected:
  // The order matters: the stations are made usable from the objects BuildShip has put into the
  // world, the frame after that lets the new components run, and the sync gives physics the final
  // positions before a test asks for targets.
  void SetUp() override {
    StartEngine(0.02);
    Step();
    BuildShip(BuiltInShipMap());
    usable = MakeStationsUsable();
    Step();
    Engine::Physics::SyncTransforms();
  }

  // The role is set by one ability: with ImposterAbility the player is an impostor, without it a
  // crewmate.
  Character* Player(bool impostor) {
    Character* c = GameWorld::Characters::CharacterTemplate().Instantiate(Engine::Vector3(0.0f, 0.0f, 0.0f),
                                                                          Engine::Quaternion(1, 0, 0, 0));
    if (impostor) c->AddAbility<GameWorld::Characters::ImposterAbility>();
    GameWorld::Characters::AddInteractAbility(*c);
    return c;
  }
  // Puts the player on the station's use point facing it, far away first so the reach enters anew.
  void StandAt(Character* c, const StationMapData& data) {
    c->transform()->set_position(Engine::Vector3(500.0f, 0.0f, 500.0f));
    Step(2);
    Engine::Vector3 facing = data.transform()->position() - data.usePoint;
    // Drops the height difference, so the player turns about the vertical axis only and does not
    // tilt towards a station mounted higher or lower.
    facing.y = 0.0f;
    c->transform()->set_position(data.usePoint);
    c->transform()->set_rotation(Engine::Quat::LookRotation(facing));
    // Gives the reach a few frames to notice the station before the caller reads the target.
    Step(3);
  }

  int usable = 0;
  Engine::LogCapture log;
};

TEST_F(StationUseTest, EveryStationGetsTheMarkersOfItsKind) {
  const auto stations = Engine::FindObjectsOfType<StationMapData>();
  ASSERT_EQ(usable, static_cast<int>(BuiltInShipMap().stations.size()));
  ASSERT_EQ(stations.size(), BuiltInShipMap().stations.size());
  struct Rule {
    StationKind kind;
    bool crew, impostor;
  };
  // States the expected roles independently of CrewmatesUse and ImpostorsUse, which the later
  // checks rely on. A new station kind needs a row here.
  const Rule rules[] = {{StationKind::Task, true, false},     {StationKind::Repair, true, true},
                        {StationKind::Emergency, true, true}, {StationKind::Vent, false, true},
                        {StationKind::Sabotage, false, true}, {StationKind::Admin, true, true},
                        {StationKind::Cameras, true, true}};
  for (const Rule& rule : rules) {
    EXPECT_EQ(CrewmatesUse(rule.kind), rule.crew) << StationKindName(rule.kind);
    EXPECT_EQ(ImpostorsUse(rule.kind), rule.impostor) << StationKindName(rule.kind);
  }
  for (StationMapData* data : stations) {
    auto* object = data->GetComponent<InteractableObject>();
    ASSERT_NE(object, nullptr) << data->station.id;
    const StationKind kind = data->station.kind;
    EXPECT_EQ(object->GetAbility<ImposterInteractAbility>() != nullptr, ImpostorsUse(kind)) << data->station.id;
    // The crewmate marker appears only where both roles may use the station. So a task has neither
    // marker, a vent has the impostor's alone, and a repair station has both.
    EXPECT_EQ(object->GetAbility<CrewmateInteractAbility>() != nullptr, ImpostorsUse(kind) && CrewmatesUse(kind))
        << data->station.id;
    EXPECT_TRUE(object->canInteract);
  }
  // The result counts the usable stations, not the ones changed by this call, so a repeat must
  // return the same number.
  EXPECT_EQ(MakeStationsUsable(), usable) << "a second pass adds nothing new";
}

TEST_F(StationUseTest, FromEveryUsePointTheRightRoleTargetsThatStationAndTheUseIsLogged) {
  for (const bool impostor : {false, true}) {
    Character* player = Player(impostor);
    auto* interact = player->GetAbility<InteractAbility>();
    auto* input = player->GetAbility<GameWorld::Characters::InputAbility>();
    for (StationMapData* data : Engine::FindObjectsOfType<StationMapData>()) {
      const bool allowed = impostor ? ImpostorsUse(data->station.kind) : CrewmatesUse(data->station.kind);
      StandAt(player, *data);
      auto* object = data->GetComponent<InteractableObject>();
      if (!allowed) {
        // Another station within reach may still be the target here; only this one is ruled out.
        EXPECT_NE(interact->targetObject(), object) << data->station.id << (impostor ? " impostor" : " crewmate");
        continue;
      }
      EXPECT_EQ(interact->targetObject(), object) << data->station.id << (impostor ? " impostor" : " crewmate");
      // Removes the lines of earlier stations, so the match below can come only from this use.
      log.Clear();
      input->Use();
      // The target is read again after the use, so the log line is demanded only while this
      // station is still the target. The " (" in the searched text ends the id, so "vent-1" would
      // not match a line about "vent-10".
      if (interact->targetObject() == object) {
        EXPECT_TRUE(log.Contains("Used " + data->station.id + " (")) << data->station.id;
      }
    }
    // The player of one role is gone before the next is created, so the two never share the ship.
    Engine::Object::DestroyImmediate(player->gameObject());
    Step();
  }
}

}  // namespace
