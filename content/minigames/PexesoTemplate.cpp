// Colour pairs: twelve tiles on a 4 x 3 grid, six colours twice over, each pair with a note of
// its own.
#include <array>
#include <string>

#include "content/minigames/MinigameParts.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Models.h"
#include "src/minigames/PexesoAbility.h"
#include "src/minigames/PhysicButton.h"
#include "src/minigames/PhysicGrid.h"
#include "src/minigames/PuzzleCharacter.h"
#include "tools/synth/SynthClips.h"

namespace Content {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
using namespace MinigameParts;

// The ability with its colours, notes and audio source goes on one node, while the tiles go under
// a separate board that lays them out. The tiles carry no colour or pair number here; they all
// start alike.
GameWorld::Puzzles::PuzzleCharacter* BuildPexeso(GameObject& root) {
  using namespace GameWorld::Puzzles;
  PlaceRoot(root, "Colour pairs");
  Engine::Transform* at = root.transform();
  Backdrop(at, Vector2(6.0f, 4.6f));
  PanelCamera(at, Vector2(6.4f, 5.0f));
  GameObject* game = Node(at, "Game", Vector3(0.0f));
  auto* pairs = game->AddComponent<PexesoAbility>();
  // Colours and clips are matched by index: pair k has colour k and the clip named "tone" plus k,
  // so reordering one list changes which note goes with which colour.
  pairs->colors = {{{0.95f, 0.25f, 0.22f, 1.0f},
                    {0.98f, 0.6f, 0.15f, 1.0f},
                    {0.95f, 0.9f, 0.2f, 1.0f},
                    {0.3f, 0.85f, 0.35f, 1.0f},
                    {0.25f, 0.75f, 0.95f, 1.0f},
                    {0.7f, 0.35f, 0.95f, 1.0f}}};
  for (int k = 0; k < PexesoAbility::kPairs; ++k)
    pairs->clips[static_cast<std::size_t>(k)] = Synth::Clip("tone" + std::to_string(k));
  pairs->source = game->AddComponent<Engine::AudioSource>();

  // The grid's cells centre on the panel: four columns of 1.15 m steps, three rows.
  GameObject* board = Node(at, "Board", Vector3(-2.225f, 1.65f, 0.0f));
  // The board's origin is the grid's top-left corner. Four cells of 1.0 with three gaps of 0.15
  // span 4.45, half of which is the 2.225 offset to the left; three rows span 3.3, hence 1.65 up.
  // Changing the cell size, padding or counts means moving the board as well.
  auto* grid = board->AddComponent<GameWorld::Physic::UI::PhysicGrid>();
  grid->cellSize = Vector2(1.0f, 1.0f);
  grid->padding = Vector2(0.15f, 0.15f);
  grid->columns = 4;
  grid->rows = 3;
  auto base = Flat(Color(1.0f, 1.0f, 1.0f, 1.0f));
  // Two tiles for each pair must fill the grid exactly: six pairs give 12, which is 4 times 3.
  // Every tile is created at the board's origin, and its place is left to the grid.
  for (int i = 0; i < PexesoAbility::kPairs * 2; ++i) {
    GameObject* tile =
        Piece(board->transform(), "Tile", Engine::Models::Box(Vector3(0.95f, 0.95f, 0.3f)), Vector3(0.0f), base);
    Collide(tile, Vector3(0.95f, 0.95f, 0.3f));
    // No normal, hover or press materials are given, unlike the tap button of the network
    // minigame, so the button is told not to use them.
    tile->AddComponent<GameWorld::Physic::UI::PhysicButton>()->useMaterials = false;
  }

  StandardAbilities(root);
  return root.AddComponent<PuzzleCharacter>();
}

}  // namespace

// One shared template for the whole run; the scene itself is described by BuildPexeso.
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& PexesoTemplate() {
  static const Engine::Template<GameWorld::Puzzles::PuzzleCharacter> pairs("ColourPairs", BuildPexeso);
  return pairs;
}

}  // namespace Content
