/*
 * Runs the wiring panel from shuffle to success. The first activation with a unit gathers the
 * wires, deals each a socket and lamp, and holds it so that it becomes active. From then on a
 * press selects a wire and a release tests what lies under the pointer against that wire's socket.
 * The connection flags are rebuilt from the wires after the input is handled, and success is
 * reported from them.
 */
#include "src/minigames/WiresControllerAbility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/minigames/WireAbility.h"

namespace GameWorld::Puzzles {

using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(WiresControllerAbility, PuzzleCharacterAbility, IPassiveAbility);

WiresControllerAbility::~WiresControllerAbility() = default;

// Counts the flags as PassiveAct last rebuilt them, not the wires' current state.
int WiresControllerAbility::ConnectedCount() const {
  return static_cast<int>(std::count(connections.begin(), connections.end(), true));
}

void WiresControllerAbility::OnActivated() {
  PuzzleCharacterAbility::OnActivated();
  // Without a unit the set-up flag stays false, so a later activation can still do the work.
  if (setUp || Unit() == nullptr) return;
  setUp = true;
  wires = Unit()->GetAbilities<WireAbility>();
  // Sockets and lamps are copied out first because the loop below overwrites each wire's lamp;
  // reading them there would pick up ones already dealt.
  std::vector<Engine::MeshRenderer*> sockets;
  std::vector<Engine::Renderer*> lamps;
  for (WireAbility* wire : wires) {
    sockets.push_back(wire->originalEnd.get());
    lamps.push_back(wire->lamp.get());
  }
  const int count = std::min(static_cast<int>(wires.size()), kWires);
  for (int i = 0; i < count; ++i) {
    // A fresh permutation per opening, drawn by rejection over the sockets still free.
    int a = 0;
    // With 2 and 0 taken, a draw of 2 is repeated until 1 or 3 comes up. Fewer than count values
    // are taken at this point, so a free one remains.
    do {
      a = Engine::Random::Range(0, count);
    } while (std::find(indexes.begin(), indexes.end(), a) != indexes.end());
    WireAbility* wire = wires[static_cast<std::size_t>(i)];
    wire->targetEnd = sockets[static_cast<std::size_t>(a)];
    wire->lamp = lamps[static_cast<std::size_t>(a)];
    // Each cable a little nearer the camera than the last, so crossing cables never flicker.
    if (wire->wireModel != nullptr && wire->wireModel->parent() != nullptr) {
      Engine::Transform* holder = wire->wireModel->parent();
      // The step is 0.02 per wire, so the fourth wire moves by -0.06 in z.
      holder->set_position(holder->position() + Engine::Vector3(0.0f, 0.0f, -static_cast<float>(i) / 50.0f));
    }
    indexes.push_back(a);
    wire->targetCam = camera;
    if (lockMesh != nullptr) wire->bounds = lockMesh->bounds();
    // Holding comes last because activation colours the socket and sets the lamp assigned above.
    wire->Hold(this);
  }
}

void WiresControllerAbility::Pick() {
  if (camera == nullptr) return;
  Engine::RaycastHit hit;
  if (!Engine::Physics::Raycast(camera->ScreenPointToRay(Engine::Input::mousePosition()), hit,
                                Engine::Physics::kInfinity, puzzleLayer))
    return;
  if (hit.collider == nullptr) return;
  auto* wire = hit.collider->gameObject()->GetComponentInParent<WireAbility>(false);
  if (wire == nullptr || !wire->enabled()) return;
  // The release ray must pass the dragged end and find the socket beneath it.
  hit.collider->set_enabled(false);
  selectedWire = wire;
  wire->selected = true;
}

// Runs for hits and misses alike; with no wire selected it does nothing. A miss leaves the wire
// held, so its end glides back.
void WiresControllerAbility::Drop() {
  WireAbility* wire = selectedWire.get();
  if (wire == nullptr) return;
  Engine::RaycastHit hit;
  if (camera != nullptr && wire->targetEnd != nullptr &&
      Engine::Physics::Raycast(camera->ScreenPointToRay(Engine::Input::mousePosition()), hit,
                               Engine::Physics::kInfinity, puzzleLayer) &&
      hit.collider != nullptr && hit.collider->gameObject() == wire->targetEnd->gameObject()) {
    wire->Release(this);
    wire->connected = true;
    // The end trails the pointer, so it is placed exactly on the socket. PassiveAct stops once
    // connected is set, which is why the cable needs its own update below.
    if (wire->wireModel != nullptr) wire->wireModel->set_position(wire->targetEnd->transform()->position());
    wire->targetEnd->set_enabled(false);
    wire->StretchCable();
  }
  wire->CheckConnection();
  if (wire->wireModel != nullptr) {
    if (auto* collider = wire->wireModel->gameObject()->GetComponentInChildren<Engine::Collider>(true))
      collider->set_enabled(true);
  }
  wire->selected = false;
  selectedWire = nullptr;
}

void WiresControllerAbility::PassiveAct() {
  if (Engine::Input::GetMouseButtonDown(0)) Pick();
  if (Engine::Input::GetMouseButtonUp(0)) Drop();
  bool all = !wires.empty();
  // Slots beyond the wires found count as unconnected: with three wires the fourth flag stays
  // false and success is not reported. Coming after Drop, the loop counts the last wire in the
  // same frame.
  for (std::size_t i = 0; i < connections.size(); ++i) {
    connections[i] = i < wires.size() && wires[i]->connected;
    all = all && connections[i];
  }
  if (all && Unit() != nullptr) Unit()->Report(true);
}

}  // namespace GameWorld::Puzzles
