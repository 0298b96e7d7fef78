#pragma once
// Makes the stations of a built ship usable: each station object becomes an InteractableObject
// with the role markers its kind calls for, a press animation, and (until the station behaviours
// of the later issues attach) a log line for each use.
#include <functional>
#include "engine/core/Ref.h"

#include "src/characters/InteractableObject.h"
#include "src/world/ShipMap.h"

namespace Engine {
class GameObject;
}

namespace GameWorld::Interactable {

class StationMapData;

// Who may use a station of each kind: tasks are the crew's, vents and sabotage panels the
// impostors'; repairs, the emergency button, the admin table and the camera desk everyone's.
bool CrewmatesUse(StationKind kind);
bool ImpostorsUse(StationKind kind);

// Logs "Used <station id> (<kind>) by <actor>" for each use.
class StationUseLogAbility : public InteractableAbility {
 public:
  ~StationUseLogAbility() override;
  Engine::Ref<const StationMapData> data;

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  void Log(Characters::Character* user);
  bool subscribed = false;
};

// Adds more parts below a station's object while it is inactive, before the unit is added, so the
// unit owns them when it wakes (the sabotage stations' abilities).
using StationParts = std::function<void(StationMapData&, Engine::GameObject&)>;

// Adds the interactable unit to one station object (it is briefly deactivated to be completed).
InteractableObject* MakeStationUsable(StationMapData& data, const StationParts& parts = {});
// Every station in the loaded scenes; returns how many were made usable.
int MakeStationsUsable(const StationParts& parts = {});

}  // namespace GameWorld::Interactable
