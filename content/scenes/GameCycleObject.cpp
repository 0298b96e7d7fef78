/*
 * Assembles the match's root object: helper abilities on child objects first, then the GameCycle
 * on the root, all while the object is inactive.
 */
#include "content/scenes/MatchScenes.h"
#include "engine/core/GameObject.h"
#include "src/match/CrewmatesLightController.h"
#include "src/match/GameCycle.h"
#include "src/match/SabotageSynchronizer.h"
#include "src/match/TasksListAbility.h"
#include "src/match/TasksRandomizer.h"

namespace Content {

Gameplay::GameCycle* BuildGameCycle() {
  // Configured before it wakes: the master picks the impostors the moment it is constructed.
  Engine::GameObject* object = Engine::GameObject::CreateInactive("GameCycle");
  Engine::GameObject::Create("TasksList", object->transform())->AddComponent<Gameplay::TasksListAbility>();
  Engine::GameObject::Create("TasksRandomizer", object->transform())->AddComponent<Gameplay::TasksRandomizer>();
  Engine::GameObject::Create("Sabotages", object->transform())->AddComponent<Gameplay::SabotageSynchronizer>();
  Engine::GameObject::Create("CrewmatesLight", object->transform())->AddComponent<Gameplay::CrewmatesLightController>();
  // Added after the children, so they are already in place when the cycle starts up.
  auto* cycle = object->AddComponent<Gameplay::GameCycle>();
  // Wakes the finished tree in one go. Anything the cycle needs at start-up has to be set above
  // this line.
  object->SetActive(true);
  return cycle;
}

}  // namespace Content
