// Network restart: three tracks, each with a highlighted zone and a sweeping knob, and a big tap
// button below them.
#include <array>
#include <string>

#include "content/minigames/MinigameParts.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "src/minigames/PhysicButton.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/RestartInternetAbility.h"
#include "tools/synth/SynthClips.h"

namespace Content {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
using namespace MinigameParts;

// The value range runs from -2.2 to 2.2, so it is 4.4 long. The visible track is 0.4 longer and
// sticks out 0.2 past each end.
constexpr float kLeft = -2.2f;
constexpr float kRight = 2.2f;
// As a share of the 4.4 range this makes a zone 0.88 wide.
constexpr float kZoneWidth = 0.2f;  // of the value range

// Fills the ability's shared materials and sounds first, then adds one zone and one knob per
// track, then the tap button. The ability's two lists are matched by position, so entry i of both
// must belong to the same track.
GameWorld::Puzzles::PuzzleCharacter* BuildNetwork(GameObject& root) {
  using namespace GameWorld::Puzzles;
  PlaceRoot(root, "Network restart");
  Engine::Transform* at = root.transform();
  Backdrop(at, Vector2(5.6f, 5.0f));
  PanelCamera(at, Vector2(6.0f, 5.4f));
  auto* game = Node(at, "Game", Vector3(0.0f))->AddComponent<RestartInternetAbility>();
  // One pair of end nodes serves all three tracks. They sit at y 0, while the tracks lie at 1.5,
  // 0.5 and -0.5, so just their x agrees with every track.
  game->startSlider = Node(at, "Start", Vector3(kLeft, 0.0f, 0.0f))->transform();
  game->endSlider = Node(at, "End", Vector3(kRight, 0.0f, 0.0f))->transform();
  // Must be set before the loop, because the knobs are built with this material as their starting
  // look.
  game->wrong = Glow(Color(0.9f, 0.25f, 0.2f, 1.0f));
  game->enableTime = Glow(Color(0.98f, 0.85f, 0.2f, 1.0f));
  game->right = Glow(Color(0.25f, 0.95f, 0.35f, 1.0f));
  game->lockSound = Synth::Clip("click");
  game->missSound = Synth::Clip("buzz");
  // Zone centres as fractions of the range. 0.3 lands at -2.2 + 4.4 * 0.3 = -0.88, 0.72 at 0.968
  // and 0.5 at 0.
  const std::array<float, 3> centres{{0.3f, 0.72f, 0.5f}};
  for (int i = 0; i < 3; ++i) {
    const float y = 1.5f - 1.0f * static_cast<float>(i);
    Block(at, "Track", Vector3(kRight - kLeft + 0.4f, 0.18f, 0.05f), Vector3(0.0f, y, 0.3f),
          Color(0.08f, 0.1f, 0.13f, 1.0f));
    const float centre = kLeft + (kRight - kLeft) * centres[static_cast<std::size_t>(i)];
    // Half of 4.4 * 0.2 is 0.44, so the first zone covers -1.32 to -0.44.
    const float half = (kRight - kLeft) * kZoneWidth * 0.5f;
    GameObject* zone = Piece(at, "Zone", Engine::Models::Box(Vector3(2.0f * half, 0.3f, 0.05f)),
                             Vector3(centre, y, 0.25f), Glow(Color(0.2f, 0.55f, 0.95f, 1.0f)));
    // The zone box is twice half wide, so these two children lie exactly on its edges and travel
    // with it if it is moved.
    Node(zone->transform(), "Low", Vector3(-half, 0.0f, 0.0f));
    Node(zone->transform(), "High", Vector3(half, 0.0f, 0.0f));
    game->enablingPos.push_back(zone->transform());
    GameObject* knob =
        Piece(at, "Slider", Engine::Models::Box(Vector3(0.18f, 0.5f, 0.2f)), Vector3(0.0f, y, 0.0f), game->wrong);
    // Pushed in the same pass as the zone, which keeps both lists in track order.
    game->sliders.push_back(knob->GetComponent<Engine::Renderer>());
  }
  GameObject* tap = Piece(at, "Tap", Engine::Models::Cylinder(0.55f, 0.3f), Vector3(0.0f, -1.65f, 0.0f),
                          Flat(Color(0.25f, 0.75f, 0.4f, 1.0f)));
  // Turns the cylinder's axis towards the camera, so the player sees its round face and not its
  // side.
  tap->transform()->set_localRotation(Engine::Quat::Euler(90.0f, 0.0f, 0.0f));
  // The size follows the unturned cylinder: 1.1 is twice the radius of 0.55, and 0.3 is its
  // height.
  Collide(tap, Vector3(1.1f, 0.3f, 1.1f));
  auto* button = tap->AddComponent<GameWorld::Physic::UI::PhysicButton>();
  // Same colour as the tap piece was built with, so the button looks the same at rest.
  button->normalMaterial = Flat(Color(0.25f, 0.75f, 0.4f, 1.0f));
  button->hoverMaterial = Flat(Color(0.35f, 0.85f, 0.5f, 1.0f));
  button->pressMaterial = Flat(Color(0.6f, 1.0f, 0.7f, 1.0f));
  game->tapInternetSlider = button;
  StandardAbilities(root);
  return root.AddComponent<PuzzleCharacter>();
}

}  // namespace

// The static is constructed once and lives until the program ends, so callers may keep its
// address.
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& NetworkRestartTemplate() {
  static const Engine::Template<GameWorld::Puzzles::PuzzleCharacter> network("NetworkRestart", BuildNetwork);
  return network;
}

}  // namespace Content
