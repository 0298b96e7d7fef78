// Task and repair stations get their minigames from the map's data: one option per listed id; the
// emergency button gets its own option.
#include <string>

#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "src/characters/InteractableObject.h"
#include "src/minigames/EmergencyPuzzle.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleOption.h"
#include "src/world/MapObjects.h"
#include "src/world/Minigames.h"

namespace Content {

namespace {

using GameWorld::Interactable::StationKind;

// Fills the ability's root with one child holder per option. The options get pointers to
// templates, which works because those are function-local statics that outlive every station.
GameWorld::Puzzles::PuzzleAbility* BuildStationAbility(Engine::GameObject& root,
                                                       const GameWorld::Interactable::StationMapData& data) {
  using namespace GameWorld::Puzzles;
  root.set_name("Puzzle");
  auto* ability = root.AddComponent<PuzzleAbility>();
  // The map's flag counts just for task stations; a repair station gets false even if its data
  // sets it.
  ability->addToTasks = data.station.kind == StationKind::Task && data.station.addToTasks;
  // Returns early, so minigame ids listed for an emergency station are not read.
  if (data.station.kind == StationKind::Emergency) {
    // The meeting button: its own option, and no task is counted for pressing it.
    ability->countsAsTask = false;
    Engine::GameObject* holder = Engine::GameObject::Create("EmergencyPuzzle", root.transform());
    auto* option = holder->AddComponent<EmergencyPuzzle>();
    option->puzzleTemplate = &EmergencyTemplate();
    option->kindName = "EmergencyPuzzle";
    return ability;
  }
  bool fellBack = false;  // one line per station
  for (const std::string& id : data.station.minigames) {
    const GameWorld::Interactable::MinigameEntry* entry = GameWorld::Interactable::FindMinigame(id);
    if (entry == nullptr) continue;  // the loader refuses unknown ids; nothing to offer
    const Engine::Template<PuzzleCharacter>* found = MinigameTemplate(id);
    // The station stays usable without this template: wiring takes its place, and the flag keeps a
    // station with several such ids to one log line.
    if (found == nullptr) {
      if (!fellBack)
        Engine::Debug::Log("Station " + data.station.id + " offers wiring: minigame " + id + " has no template yet");
      fellBack = true;
      found = &WiringTemplate();
    }
    Engine::GameObject* holder = Engine::GameObject::Create(std::string(entry->optionKind), root.transform());
    // The option type follows the template that opens, not the id on the map. An id that fell back
    // must not get the special option of its own minigame, which would be paired with the wiring
    // scene. The kind name below still comes from the map's id, so the fallback does not change
    // it.
    PuzzleOption* option = AddMinigameOption(found == &WiringTemplate() ? "wiring" : id, *holder);
    option->puzzleTemplate = found;
    option->kindName = std::string(entry->optionKind);
  }
  return ability;
}

}  // namespace

// Makes sure the station has an InteractableObject, then adds the puzzle ability to it once. False
// means either another kind of station or an ability that could not be added.
bool AttachTaskStation(GameWorld::Interactable::StationMapData& data) {
  const StationKind kind = data.station.kind;
  if (kind != StationKind::Task && kind != StationKind::Repair && kind != StationKind::Emergency) return false;
  Engine::GameObject* station = data.gameObject();
  auto* usable = station->GetComponent<GameWorld::Interactable::InteractableObject>();
  if (usable == nullptr) {
    // The component is added while the object is inactive, and the earlier state is then put back,
    // so a station that was switched off is not switched on by this.
    const bool wasActive = station->activeSelf();
    station->SetActive(false);
    usable = station->AddComponent<GameWorld::Interactable::InteractableObject>();
    station->SetActive(wasActive);
  }
  // Makes repeated calls harmless: a station that already has its ability is left alone and still
  // reported as done.
  if (usable->GetAbility<GameWorld::Puzzles::PuzzleAbility>() != nullptr) return true;
  // Unlike the static minigame templates, this one is a local and its builder holds data by
  // reference, so it must not be kept beyond this call.
  const Engine::Template<GameWorld::Puzzles::PuzzleAbility> build(
      "Puzzle:" + data.station.id, [&data](Engine::GameObject& root) { return BuildStationAbility(root, data); });
  return usable->AddAbility<GameWorld::Puzzles::PuzzleAbility>(static_cast<const Engine::TemplateBase&>(build)) !=
         nullptr;
}

// Stations equipped by an earlier call are counted again, because AttachTaskStation returns true
// for them. The result is the number of equipped stations, not of new ones.
int AttachTaskStations() {
  int count = 0;
  for (auto* data : Engine::FindObjectsOfType<GameWorld::Interactable::StationMapData>(true)) {
    if (data != nullptr && AttachTaskStation(*data)) ++count;
  }
  return count;
}

}  // namespace Content
