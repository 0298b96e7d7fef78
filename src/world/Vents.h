#pragma once
// Vents: an impostor enters one, is hidden on their own screen and held still, moves by arrows to
// the vents linked to it and climbs out at whichever vent they are at. Vent state is this
// device's alone; the others see the character through its streamed position.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "src/characters/InteractableObject.h"
#include "src/framework/units/AbilityInterfaces.h"
#include "src/hud/UICharacter.h"

namespace Engine {
class Button;
class GameObject;
}  // namespace Engine

namespace GameWorld::Interactable {

class StationMapData;
class VentSelectorAbility;

class VentAbility : public InteractableAbility {
 public:
  ~VentAbility() override;

  Engine::Ref<const StationMapData> data;               // configured
  std::vector<Engine::Ref<VentAbility>> connectedVent;  // configured: linked vents, in arrow order
  // True on the vent the character entered at, until they leave.
  bool isUsing = false;
  // The use action: false enters, true leaves (the entry vent's mode while someone is inside).
  bool LeaveMode() const { return leaveMode; }

  void GetIn(Characters::Character* user);
  void GetOut(Characters::Character* user);
  // Arrival from an arrow: the arrows now show this vent's links.
  void Transfer(Characters::Character* user);

  // Whether the character is inside the vents (entered and not yet out).
  static bool Inside();
  // The vent of a station id, or null.
  static VentAbility* Find(const std::string& stationId);

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnUse(Characters::Character* user);
  void PlaceUser(Characters::Character* user) const;
  bool leaveMode = false;
  bool subscribed = false;
};

// The HUD's vent arrows: one button per linked vent, pointing toward it on screen, longer the
// farther it is.
class VentSelectorAbility : public Gameplay::UI::UIAbility, public Vellumtide::UnitFramework::IPassiveAbility {
 public:
  ~VentSelectorAbility() override;
  static constexpr float kMaxOffset = 260.0f;  // canvas units: the tip of the farthest vent's arrow

  VentAbility* CurrentVent() const { return currentVent.get(); }
  const std::vector<Engine::Ref<VentAbility>>& Vents() const { return vents; }
  std::size_t ArrowCount() const { return arrows.size(); }
  bool Shown() const { return target.get() != nullptr; }

  // Shows the arrows of `vent` for `user`.
  void Use(Characters::Character* user, VentAbility* vent);
  // Hides and forgets the arrows.
  void Close();
  // An arrow's tap: moves the character to vents[index].
  void ChangeVent(std::size_t index);
  // The tip offset of an arrow to a vent `distance` away when the farthest two vents are
  // `maxDistance` apart: 30 % of the full length for the nearest, the full length for the farthest.
  static float TipOffset(float distance, float maxDistance, float maxOffset);

  void PassiveAct() override;
  // The single selector of the HUD, or null.
  static VentSelectorAbility* Instance();

 protected:
  void OnActivated() override;

 private:
  void PlaceArrows();
  void DestroyArrows();
  Engine::Ref<VentAbility> currentVent;
  Engine::Ref<Characters::Character> target;
  std::vector<Engine::Ref<VentAbility>> vents;
  std::vector<Engine::Ref<Engine::Button>> arrows;
  float maxDistance = 1.0f;
};

// Adds the vent ability below a vent station's object (MakeStationsUsable's parts hook).
void AddVentParts(StationMapData& data, Engine::GameObject& station);
// Links every vent to the vents its map entry lists. Returns the vents linked.
int LinkVents();

}  // namespace GameWorld::Interactable
