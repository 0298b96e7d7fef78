/*
 * Turns a station that carries map data into an object characters can use. MakeStationsUsable
 * walks the loaded stations, and MakeStationUsable attaches role abilities, a use log, a press
 * animation and the caller's own parts before it adds the InteractableObject. The station is
 * inactive during this work and regains its former state at the end. From then on each use raises
 * OnUsed, which the log ability listens to while it is activated.
 */
#include "src/world/StationUse.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "src/characters/Character.h"
#include "src/characters/InteractAnimationAbility.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/world/MapObjects.h"

namespace GameWorld::Interactable {

VELLUMTIDE_LIFETIME_TYPE(StationUseLogAbility, InteractableAbility);

StationUseLogAbility::~StationUseLogAbility() = default;

// Together with ImpostorsUse this sorts the kinds: tasks are for crewmates, vents and sabotage for
// impostors, and the remaining kinds for both.
bool CrewmatesUse(StationKind kind) {
  return kind != StationKind::Vent && kind != StationKind::Sabotage;
}

bool ImpostorsUse(StationKind kind) {
  return kind != StationKind::Task;
}

void StationUseLogAbility::OnActivated() {
  InteractableAbility::OnActivated();
  // The flag keeps repeated activation from adding the handler twice, which would log each use
  // twice.
  if (Unit() != nullptr && !subscribed) {
    Unit()->OnUsed.Add(this, &StationUseLogAbility::Log);
    subscribed = true;
  }
}

void StationUseLogAbility::OnDeactivated() {
  InteractableAbility::OnDeactivated();
  if (Unit() != nullptr && subscribed) Unit()->OnUsed.Remove(this, &StationUseLogAbility::Log);
  // Cleared even when there is no unit, so the next activation can subscribe again.
  subscribed = false;
}

void StationUseLogAbility::Log(Characters::Character* user) {
  if (data == nullptr) return;
  // A use without a character is logged with actor number -1.
  Engine::Debug::Log("Used " + data->station.id + " (" + StationKindName(data->station.kind) + ") by " +
                     std::to_string(user != nullptr ? user->OwnerActorNumber() : -1));
}

namespace {

// The station's first model part squashes and recovers on each use, like a key pressed.
void AddPressAnimation(Engine::GameObject& station) {
  Engine::Transform* part = nullptr;
  // Looks at direct children only and stops at the first with a mesh renderer, so the order in
  // which the model's parts were added decides what moves.
  for (int i = 0; i < station.transform()->childCount() && part == nullptr; ++i) {
    Engine::Transform* child = station.transform()->GetChild(i);
    if (child->gameObject()->GetComponent<Engine::MeshRenderer>() != nullptr) part = child;
  }
  if (part == nullptr) return;
  auto* animation = station.AddComponent<Engine::Animation>();
  animation->playAutomatically = false;
  // The clip finds its target by the part's name and starts from its current scale, so the part
  // must be named and scaled before this point.
  animation->AddClip(
      Engine::ProceduralClips::Squash("Press", part->gameObject()->name(), part->localScale(), 0.12f, 0.25f), "Press");
  Engine::GameObject* holder = Engine::GameObject::Create("Animate", station.transform());
  holder->AddComponent<InteractAnimationAbility>()->animation = animation;
}

}  // namespace

InteractableObject* MakeStationUsable(StationMapData& data, const StationParts& parts) {
  Engine::GameObject* station = data.gameObject();
  // Makes repeated calls harmless: a station that is already usable is returned as it is, and
  // parts is not called again.
  if (auto* existing = station->GetComponent<InteractableObject>()) return existing;
  const bool wasActive = station->activeSelf();
  // Completed while inactive: the unit collects its abilities when it wakes.
  station->SetActive(false);
  const StationKind kind = data.station.kind;
  // A task gets neither role child, a vent or sabotage station gets only "Impostors", and shared
  // kinds get both.
  if (CrewmatesUse(kind) && ImpostorsUse(kind))
    Engine::GameObject::Create("Crewmates", station->transform())->AddComponent<CrewmateInteractAbility>();
  if (ImpostorsUse(kind))
    Engine::GameObject::Create("Impostors", station->transform())->AddComponent<ImposterInteractAbility>();
  if (kind == StationKind::Emergency)
    Engine::GameObject::Create("Emergency", station->transform())->AddComponent<EmergencyInteractAbility>();
  Engine::GameObject::Create("UseLog", station->transform())->AddComponent<StationUseLogAbility>()->data = &data;
  AddPressAnimation(*station);
  // The caller's additions must come before the station is reactivated, so that the unit finds
  // them when it collects its abilities.
  if (parts) parts(data, *station);
  auto* usable = station->AddComponent<InteractableObject>();
  station->SetActive(wasActive);
  return usable;
}

// Returns how many stations are usable afterwards, including those that already were, not how many
// were changed.
int MakeStationsUsable(const StationParts& parts) {
  int count = 0;
  for (StationMapData* data : Engine::FindObjectsOfType<StationMapData>(true)) {
    if (data != nullptr && MakeStationUsable(*data, parts) != nullptr) ++count;
  }
  return count;
}

}  // namespace GameWorld::Interactable
