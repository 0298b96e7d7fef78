#include "content/scenes/MatchScenes.h"
#include "engine/core/GameObject.h"
#include "src/match/GameCycle.h"
#include "src/match/TasksListAbility.h"
#include "src/match/TasksRandomizer.h"

namespace Content {

Gameplay::GameCycle* BuildGameCycle() {
  // Configured before it wakes: the master picks the impostors the moment it is constructed.
  Engine::GameObject* object = Engine::GameObject::CreateInactive("GameCycle");
  Engine::GameObject::Create("TasksList", object->transform())->AddComponent<Gameplay::TasksListAbility>();
  Engine::GameObject::Create("TasksRandomizer", object->transform())->AddComponent<Gameplay::TasksRandomizer>();
  auto* cycle = object->AddComponent<Gameplay::GameCycle>();
  object->SetActive(true);
  return cycle;
}

}  // namespace Content
