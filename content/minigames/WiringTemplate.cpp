// The wiring panel: four plugs on the left, four sockets with lamps on the right, seen by a
// camera of its own that draws over the game (it clears only depth, so the ship stays visible
// around the panel).
#include <array>
#include <string>

#include "content/minigames/MinigameParts.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/RectTransform.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/PuzzleStandardAbilities.h"
#include "src/minigames/WireAbility.h"
#include "src/minigames/WiresControllerAbility.h"
#include "tools/synth/SynthClips.h"

namespace Content {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector3;
using namespace MinigameParts;

// Indexed by row from the top, so the first wire is red. The array size must match the four rows
// of the loop in BuildWiring.
const std::array<Color, 4> kWireColours{{
    {0.92f, 0.20f, 0.18f, 1.0f},  // red
    {0.20f, 0.45f, 0.95f, 1.0f},  // blue
    {0.98f, 0.85f, 0.15f, 1.0f},  // yellow
    {0.85f, 0.30f, 0.85f, 1.0f},  // magenta
}};
// With a step of 0.8 the rows lie at 1.2, 0.4, -0.4 and -1.2, evenly around the panel's centre.
constexpr float kRowTop = 1.2f;
constexpr float kRowStep = 0.8f;
constexpr float kLeftX = -2.2f;
constexpr float kRightX = 2.2f;

// Sets up the controller with its camera and lock, then builds four rows, each with a wire on the
// left and a socket and lamp on the right. Every WireAbility is given the parts of its own row;
// nothing is shuffled here, so colour i still faces socket i when the builder returns.
GameWorld::Puzzles::PuzzleCharacter* BuildWiring(GameObject& root) {
  using namespace GameWorld::Puzzles;
  PlaceRoot(root, "Wiring");
  Engine::Transform* at = root.transform();
  Backdrop(at, Engine::Vector2(6.2f, 4.0f));
  GameObject* lock = Piece(at, "Lock", Engine::Models::Box(Vector3(5.0f, 3.4f, 1.0f)), Vector3(0.0f), Flat(Color()));
  auto* lockRenderer = lock->GetComponent<Engine::MeshRenderer>();
  // The box would cover the panel, so it is not drawn. The controller still gets this renderer as
  // its lock mesh.
  lockRenderer->set_enabled(false);

  auto* controller = Node(at, "Controller", Vector3(0.0f))->AddComponent<WiresControllerAbility>();
  // Creates the camera under the root and hands it to the controller in one step, so the
  // controller works with the view the player sees.
  controller->camera = PanelCamera(at, Engine::Vector2(6.6f, 4.4f));
  controller->lockMesh = lockRenderer;
  // This is the layer mask, not the layer number that PuzzleCamera gives its object; the two are
  // not interchangeable.
  controller->puzzleLayer = kPuzzleMask;

  // One material is given to the ends and cables of all four wires, so they look alike as built.
  // The real colour is kept apart in the wire's color field.
  auto original = Flat(Color(1.0f, 1.0f, 1.0f, 1.0f));
  auto lampMaterial = Engine::Material::Create("Unlit/Color");
  auto sound = Synth::Clip("click");
  for (int i = 0; i < 4; ++i) {
    const float y = kRowTop - kRowStep * static_cast<float>(i);
    const std::string n = std::to_string(i);
    // The fixed end of the wire, on the left edge.
    GameObject* wireObject = Node(at, "Wire" + n, Vector3(kLeftX - 0.4f, y, 0.0f));
    // The ability sits on the fixed end, so its object stays put while the plug model below it can
    // move.
    auto* wire = wireObject->AddComponent<WireAbility>();
    wire->color = kWireColours[static_cast<std::size_t>(i)];
    wire->original = original;
    // If the clip is missing the list stays empty, so it does not hold a null entry.
    if (sound) wire->connectionSound.push_back(sound);
    GameObject* anchor = Piece(wireObject->transform(), "Anchor", Engine::Models::Box(Vector3(0.35f, 0.35f, 0.3f)),
                               Vector3(0.0f), Flat(Color(0.3f, 0.32f, 0.36f, 1.0f)));
    (void)anchor;
    // 0.4 to the right of the wire's node, which brings the plug's rest place to x -2.6 + 0.4 =
    // -2.2, the left edge constant.
    GameObject* holder = Node(wireObject->transform(), "Holder", Vector3(0.4f, 0.0f, 0.0f));
    GameObject* end =
        Piece(holder->transform(), "End", Engine::Models::Box(Vector3(0.45f, 0.26f, 0.22f)), Vector3(0.0f), original);
    // Larger than the visible plug to make it easier to grab, yet 0.6 tall against a row step of
    // 0.8, so neighbouring plugs do not overlap.
    Collide(end, Vector3(0.7f, 0.6f, 0.5f));
    // Hangs under the wire and not under the holder, so moving the plug does not drag it along.
    // Its centre at 0.2 is halfway between the fixed end and the plug's rest place.
    GameObject* cable = Piece(wireObject->transform(), "Cable", Engine::Models::Box(Vector3(1.0f, 0.1f, 0.1f)),
                              Vector3(0.2f, 0.0f, 0.0f), original);
    wire->meshRenderer = end->GetComponent<Engine::MeshRenderer>();
    wire->cable = cable->GetComponent<Engine::MeshRenderer>();
    // The plug is a child of the holder at local zero, so that is its place at rest.
    wire->wireModel = end->transform();

    // This row's socket and lamp on the right edge; the controller deals them out shuffled.
    GameObject* socket = Piece(at, "Socket" + n, Engine::Models::Box(Vector3(0.45f, 0.32f, 0.2f)),
                               Vector3(kRightX, y, 0.2f), Flat(Color(0.5f, 0.5f, 0.5f, 1.0f)));
    // At 0.7 tall in rows 0.8 apart, the socket areas leave a gap of 0.1. A taller box or a
    // smaller row step would make a drop between two rows ambiguous.
    Collide(socket, Vector3(1.2f, 0.7f, 0.6f));
    Piece(at, "Port" + n, Engine::Models::Box(Vector3(0.3f, 0.4f, 0.3f)), Vector3(kRightX + 0.35f, y, 0.25f),
          Flat(Color(0.3f, 0.32f, 0.36f, 1.0f)));
    GameObject* lamp = Piece(at, "Lamp" + n, Engine::Models::Box(Vector3(0.2f, 0.2f, 0.1f)),
                             Vector3(kRightX + 0.75f, y, 0.3f), lampMaterial);
    // The socket of the wire's own row, as a starting point for the dealing.
    wire->originalEnd = socket->GetComponent<Engine::MeshRenderer>();
    wire->lamp = lamp->GetComponent<Engine::Renderer>();
  }

  StandardAbilities(root);
  return root.AddComponent<PuzzleCharacter>();
}

}  // namespace

// Besides serving its own id, this template stands in for minigames without one.
// BuildStationAbility compares its address, which works because the same object is returned on
// every call.
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& WiringTemplate() {
  static const Engine::Template<GameWorld::Puzzles::PuzzleCharacter> wiring("Wiring", BuildWiring);
  return wiring;
}

}  // namespace Content
