// Three-in-a-row: a 3 x 3 board of red cubes, green balls and blue drums (one of each per
// column), an indicator lamp above that turns green when every row matches.
#include <array>
#include <string>

#include "content/minigames/MinigameParts.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "src/minigames/MatchThreeAbility.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Content {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
using namespace MinigameParts;

// Distance between cell centres. It has to stay above the 1.1 width of a well and the 1.0 width of
// a piece's collider, or neighbours would overlap.
constexpr float kStep = 1.25f;

// Any kind other than 0 or 1 gets the drum. The colours array has three entries, so kinds have to
// stay within 0 to 2.
std::shared_ptr<Engine::Mesh> KindMesh(int kind) {
  if (kind == 0) return Engine::Models::Box(Vector3(0.85f, 0.85f, 0.5f));
  if (kind == 1) return Engine::Models::Ellipsoid(Vector3(0.48f, 0.48f, 0.3f));
  return Engine::Models::Cylinder(0.45f, 0.5f);
}

GameWorld::Puzzles::PuzzleCharacter* BuildMatchThree(GameObject& root) {
  using namespace GameWorld::Puzzles;
  PlaceRoot(root, "Three in a row");
  Engine::Transform* at = root.transform();
  Backdrop(at, Vector2(5.0f, 5.0f));
  auto* board = Node(at, "Game", Vector3(0.0f))->AddComponent<MatchThreeAbility>();
  // 5.4 is the backdrop's 5.0 plus the 0.4 its frame adds, so the whole frame fits the view.
  board->targetCamera = PanelCamera(at, Vector2(5.4f, 5.4f));
  board->puzzleLayer = kPuzzleMask;
  board->minDistance = 30.0f;
  board->enable = Glow(Color(0.25f, 0.95f, 0.35f, 1.0f));
  board->disable = Glow(Color(0.9f, 0.25f, 0.2f, 1.0f));
  GameObject* lamp = Piece(at, "Indicator", Engine::Models::Box(Vector3(1.6f, 0.22f, 0.1f)), Vector3(0.0f, 2.15f, 0.2f),
                           board->disable);
  // The lamp starts with the disable material; the ability holds its renderer and both materials,
  // which is what it needs to switch it.
  board->lights = lamp->GetComponent<Engine::Renderer>();

  const std::array<Color, 3> colours{
      {{0.92f, 0.25f, 0.22f, 1.0f}, {0.3f, 0.85f, 0.35f, 1.0f}, {0.25f, 0.5f, 0.95f, 1.0f}}};
  GameObject* slots = Node(at, "Slots", Vector3(0.0f));
  for (int k = 0; k < 9; ++k) {
    // Slots run row by row from the top left. For k = 5, row 1 and column 2 give x 1.25 and y
    // -0.1; the top row lies at y 1.15, the bottom one at -1.35.
    const int row = k / 3, column = k % 3;
    GameObject* slot =
        Node(slots->transform(), "Slot" + std::to_string(k),
             Vector3(kStep * static_cast<float>(column - 1), kStep * static_cast<float>(1 - row) - 0.1f, 0.0f));
    board->positions.push_back(slot->transform());
    // The well hangs from the root but uses a position local to Slots. That matches only while
    // Slots sits at the root's origin, and the same goes for Pieces below.
    Block(at, "Well", Vector3(1.1f, 1.1f, 0.1f), slot->transform()->localPosition() + Vector3(0.0f, 0.0f, 0.3f),
          Color(0.1f, 0.12f, 0.16f, 1.0f));
  }
  // Authored solved (row r all of kind r); the shuffle at opening mixes each column.
  GameObject* pieces = Node(at, "Pieces", Vector3(0.0f));
  for (int k = 0; k < 9; ++k) {
    // Piece 7 is of kind 2 and starts in slot 7, the bottom row's middle. Each column thus holds
    // kinds 0, 1 and 2 once, and elements and positions share one index.
    const int kind = k / 3;
    GameObject* piece = Piece(pieces->transform(), "Piece", KindMesh(kind),
                              board->positions[static_cast<std::size_t>(k)]->localPosition(),
                              Flat(colours[static_cast<std::size_t>(kind)]));
    // One box size for all three shapes, so balls and drums are as easy to hit as cubes.
    Collide(piece, Vector3(1.0f, 1.0f, 0.6f));
    auto* element = piece->AddComponent<MatchElement>();
    element->id = kind;
    board->elements.push_back(element);
  }

  StandardAbilities(root);
  return root.AddComponent<PuzzleCharacter>();
}

}  // namespace

const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& MatchThreeTemplate() {
  static const Engine::Template<GameWorld::Puzzles::PuzzleCharacter> board("MatchThree", BuildMatchThree);
  return board;
}

}  // namespace Content
