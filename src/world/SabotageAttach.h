#pragma once
// Gives the sabotage, door and repair stations of a built ship their behaviour, from what the map
// says of each: the launch with its relaunch cooldown, the kind's ability (lights, communications,
// critical countdown, door lock), the repair tags, the doors, and the stations a launch disables.
namespace Engine {
class GameObject;
}

namespace GameWorld::Interactable {

class StationMapData;

// Adds a sabotage station's parts below its object; run while the object is inactive, before it
// becomes an interactable (MakeStationsUsable's parts hook), so the unit owns them when it wakes.
void AddSabotageParts(StationMapData& data, Engine::GameObject& station);
// After the repair stations have their minigames: tags the repair stations, makes the doors, and
// links every sabotage to its repairs, doors and disabled stations. Returns the stations linked.
int BindSabotageStations();

}  // namespace GameWorld::Interactable
