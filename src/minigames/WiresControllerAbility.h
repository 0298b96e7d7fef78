#pragma once
// The wiring minigame's panel: shuffles the four sockets (each shows its wire's colour), picks a
// wire under the pointer through the minigame camera, checks the drop against that wire's
// socket, and reports success once all four wires are in.
#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "src/framework/units/AbilityInterfaces.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Engine {
class Camera;
class MeshRenderer;
}  // namespace Engine

namespace GameWorld::Puzzles {

class WireAbility;

class WiresControllerAbility : public PuzzleCharacterAbility, public Vellumtide::UnitFramework::IPassiveAbility {
 public:
  ~WiresControllerAbility() override;
  static constexpr int kWires = 4;

  Engine::Ref<Engine::Camera> camera;          // the minigame's camera (configured)
  Engine::Ref<Engine::MeshRenderer> lockMesh;  // the box the dragged ends stay inside (configured)
  int puzzleLayer = kPuzzleMask;               // layer mask of wires and sockets (configured)

  const std::vector<WireAbility*>& Wires() const { return wires; }
  WireAbility* SelectedWire() const { return selectedWire.get(); }
  int ConnectedCount() const;

  void PassiveAct() override;

 protected:
  void OnActivated() override;

 private:
  void Pick();
  void Drop();

  std::array<bool, kWires> connections{};
  std::vector<WireAbility*> wires;
  std::vector<int> indexes;
  Engine::Ref<WireAbility> selectedWire;
  bool setUp = false;
};

}  // namespace GameWorld::Puzzles
