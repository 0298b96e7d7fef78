/*
 * Equips sabotage stations in two stages. AddSabotageParts hangs the abilities for one station's
 * kind on child objects, and BindSabotageStations later links them to other stations and doors.
 * The stages are apart because links need their targets to exist. For the same reason binding adds
 * repair tags and doors before it links the sabotage stations that look them up.
 */
#include "src/world/SabotageAttach.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/world/MapObjects.h"
#include "src/world/SabotageRepairs.h"
#include "src/world/SabotageStations.h"

namespace GameWorld::Interactable {

namespace {

// Every cooldown gets a child object of its own, so one station can carry several with different
// lengths.
CooldownInteractableAbility* AddCooldown(Engine::GameObject& station, const char* name, float seconds) {
  auto* cooldown = Engine::GameObject::Create(name, station.transform())->AddComponent<CooldownInteractableAbility>();
  cooldown->defaultCooldown = seconds;
  return cooldown;
}

StationMapData* FindStationData(const std::string& id) {
  for (StationMapData* data : Engine::FindObjectsOfType<StationMapData>(true))
    if (data != nullptr && data->station.id == id) return data;
  return nullptr;
}

}  // namespace

void AddSabotageParts(StationMapData& data, Engine::GameObject& station) {
  // Other kinds of station are left untouched, so callers need not sort them out first.
  if (data.station.kind != StationKind::Sabotage) return;
  const SabotageKind kind = data.station.sabotage;
  auto* launch =
      Engine::GameObject::Create("Launch", station.transform())->AddComponent<LaunchSabotageInteractableAbility>();
  launch->data = &data;
  launch->cooldown.reset(AddCooldown(station, "Relaunch", data.station.cooldown));
  // The repairable kinds share one relaunch cooldown; door stations each keep their own.
  launch->isGlobal = kind != SabotageKind::Doors;
  switch (kind) {
    case SabotageKind::Lights:
      Engine::GameObject::Create("Lights", station.transform())->AddComponent<ElectricitySabotageInteractableAbility>();
      break;
    case SabotageKind::Communications:
      Engine::GameObject::Create("Communications", station.transform())
          ->AddComponent<CommunicationPuzzlesSabotageAbility>();
      break;
    case SabotageKind::Critical: {
      Engine::GameObject::Create("Repairs", station.transform())->AddComponent<PuzzlesSabotageInteractableAbility>();
      auto* win = Engine::GameObject::Create("Critical", station.transform())
                      ->AddComponent<ImpostorSabotageWinInteractableAbility>();
      win->launch.reset(launch);
      // A second cooldown beside "Relaunch": this one takes its length from the station's
      // countdown, the other from its cooldown. Door stations likewise add one for the lock time.
      win->cooldown.reset(AddCooldown(station, "Countdown", data.station.countdown));
      break;
    }
    case SabotageKind::Doors: {
      auto* lock = Engine::GameObject::Create("Lock", station.transform())->AddComponent<LockDoorsOnInteract>();
      lock->launch.reset(launch);
      lock->cooldown.reset(AddCooldown(station, "LockTime", data.station.lockTime));
      break;
    }
    // Such a station still has the launch ability and relaunch cooldown created above.
    case SabotageKind::None:
      break;
  }
}

// Returns how many sabotage stations had a launch ability to link. Call it once per set of
// stations, after their parts are added: the tag and door passes skip finished objects, but the
// linking pass appends to its lists each time.
int BindSabotageStations() {
  const std::vector<StationMapData*> stations = Engine::FindObjectsOfType<StationMapData>(true);
  // Repair tags, in station order on every device (the synchroniser addresses them by position).
  for (StationMapData* data : stations) {
    if (data == nullptr || data->station.kind != StationKind::Repair) continue;
    Engine::GameObject* object = data->gameObject();
    // Only usable repair stations get a tag, and one that already has a tag keeps it.
    if (object->GetComponent<InteractableObject>() == nullptr || object->GetComponent<SabotagePuzzleTag>() != nullptr)
      continue;
    object->AddComponent<SabotagePuzzleTag>()->data = data;
  }
  for (DoorMapData* door : Engine::FindObjectsOfType<DoorMapData>(true)) {
    if (door == nullptr || door->GetComponent<Doors>() != nullptr) continue;
    // The door component takes its group from the map data here, and the linking pass below finds
    // doors by that group.
    auto* doors = door->gameObject()->AddComponent<Doors>();
    doors->doorId = door->doorId;
    doors->group = door->group;
    doors->doorTransform = door->panel;
    doors->openedPosition = door->openedPosition;
    doors->closedPosition = door->closedPosition;
  }
  int linked = 0;
  for (StationMapData* data : stations) {
    if (data == nullptr || data->station.kind != StationKind::Sabotage) continue;
    auto* usable = data->gameObject()->GetComponent<InteractableObject>();
    auto* launch = usable != nullptr ? usable->GetAbility<LaunchSabotageInteractableAbility>() : nullptr;
    // A station that is not usable or has no launch ability is passed over and not counted.
    if (launch == nullptr) continue;
    // Ids that lead to no usable station are skipped without a message: three ids with one unknown
    // add two entries.
    for (const std::string& id : data->station.disables)
      if (StationMapData* other = FindStationData(id))
        if (auto* o = other->gameObject()->GetComponent<InteractableObject>())
          launch->interactablesToDisable.emplace_back(o);
    if (auto* repairs = usable->GetAbility<PuzzlesSabotageInteractableAbility>()) {
      repairs->launchAbility.reset(launch);
      // Repairs are found through their tags, so a repair station left untagged by the first pass
      // does not join the puzzles.
      for (const std::string& id : data->station.repairs)
        if (StationMapData* repair = FindStationData(id))
          if (auto* tag = repair->gameObject()->GetComponent<SabotagePuzzleTag>()) repairs->puzzles.emplace_back(tag);
      // Called last, once the launch ability and the whole puzzle list are in place.
      repairs->Bind();
    }
    if (auto* win = usable->GetAbility<ImpostorSabotageWinInteractableAbility>()) win->Bind();
    if (auto* lock = usable->GetAbility<LockDoorsOnInteract>()) {
      // Goes through all doors and keeps those whose group equals the station's doorGroup, so one
      // station can lock several. The list is complete before Bind is called.
      for (Doors* door : Engine::FindObjectsOfType<Doors>(true))
        if (door != nullptr && door->group == data->station.doorGroup) lock->doors.emplace_back(door);
      lock->Bind();
    }
    ++linked;
  }
  return linked;
}

}  // namespace GameWorld::Interactable
