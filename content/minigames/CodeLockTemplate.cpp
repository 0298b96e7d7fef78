// The code lock: a display of nine cells on the left shows the sequence, a keypad of nine
// physical buttons on the right takes it back; a row of lamps above each counts the steps.
#include <string>

#include "content/minigames/MinigameParts.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "src/minigames/CodeLockAbility.h"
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

constexpr int kKeys = 9;
constexpr int kCodeLength = 5;
constexpr float kHalf = 1.9f;  // the display's and the keypad's centres left and right

// A three-by-three grid whose cells centre on `centre` (one unit plus 0.1 between cells).
GameWorld::Physic::UI::PhysicGrid* Grid(Engine::Transform* root, const std::string& name, float centreX) {
  GameObject* holder = Node(root, name, Vector3(centreX - 1.1f - 0.4f, 1.1f + 0.4f, 0.0f));
  auto* grid = holder->AddComponent<GameWorld::Physic::UI::PhysicGrid>();
  grid->cellSize = Vector2(0.8f, 0.8f);
  grid->padding = Vector2(0.1f, 0.1f);
  grid->columns = 3;
  grid->rows = 3;
  return grid;
}

GameWorld::Puzzles::PuzzleCharacter* BuildCodeLock(GameObject& root) {
  using namespace GameWorld::Puzzles;
  using GameWorld::Physic::UI::PhysicButton;
  PlaceRoot(root, "Code lock");
  Engine::Transform* at = root.transform();
  Backdrop(at, Vector2(8.2f, 5.0f));
  PanelCamera(at, Vector2(8.6f, 5.4f));
  Block(at, "Screen", Vector3(3.5f, 3.5f, 0.1f), Vector3(-kHalf, 0.0f, 0.3f), Color(0.05f, 0.07f, 0.09f, 1.0f));

  auto* lock = Node(at, "Lock", Vector3(0.0f))->AddComponent<CodeLockAbility>();
  lock->codeLenght = kCodeLength;
  lock->enableLight = Glow(Color(0.25f, 0.95f, 0.35f, 1.0f));
  lock->disableLight = Glow(Color(0.16f, 0.18f, 0.2f, 1.0f));
  lock->pressSound = Synth::Clip("click");
  lock->wrongSound = Synth::Clip("buzz");

  // The display: nine dark cells, each with a bright mark the demonstration shows.
  GameWorld::Physic::UI::PhysicGrid* display = Grid(at, "Display", -kHalf);
  for (int i = 0; i < kKeys; ++i) {
    GameObject* cell =
        Block(display->transform(), "Cell", Vector3(0.8f, 0.8f, 0.1f), Vector3(0.0f), Color(0.12f, 0.15f, 0.2f, 1.0f));
    GameObject* mark = Piece(cell->transform(), "Mark", Engine::Models::Box(Vector3(0.7f, 0.7f, 0.1f)),
                             Vector3(0.0f, 0.0f, -0.08f), Glow(Color(0.3f, 0.85f, 1.0f, 1.0f)));
    mark->SetActive(false);
    lock->code.push_back(mark);
  }

  // The keypad.
  auto normal = Flat(Color(0.55f, 0.6f, 0.68f, 1.0f));
  auto hover = Flat(Color(0.7f, 0.76f, 0.84f, 1.0f));
  auto press = Flat(Color(0.3f, 0.85f, 1.0f, 1.0f));
  auto off = Flat(Color(0.28f, 0.3f, 0.34f, 1.0f));
  GameWorld::Physic::UI::PhysicGrid* keypad = Grid(at, "Keypad", kHalf);
  for (int i = 0; i < kKeys; ++i) {
    GameObject* key =
        Piece(keypad->transform(), "Key", Engine::Models::Box(Vector3(0.8f, 0.8f, 0.25f)), Vector3(0.0f), off);
    Collide(key, Vector3(0.8f, 0.8f, 0.25f));
    auto* button = key->AddComponent<PhysicButton>();
    button->normalMaterial = normal;
    button->hoverMaterial = hover;
    button->pressMaterial = press;
    button->disableMaterial = off;
    lock->codeButtons.push_back(button);
  }

  // Lamps: the demonstration's above the display, the player's above the keypad.
  for (int i = 0; i < kCodeLength; ++i) {
    const float x = -kHalf - 1.1f + 0.55f * static_cast<float>(i);
    GameObject* shown = Piece(at, "CodeLight", Engine::Models::Box(Vector3(0.3f, 0.2f, 0.1f)), Vector3(x, 2.15f, 0.2f),
                              lock->disableLight);
    lock->codeLights.push_back(shown->GetComponent<Engine::Renderer>());
    GameObject* entered = Piece(at, "ButtonLight", Engine::Models::Box(Vector3(0.3f, 0.2f, 0.1f)),
                                Vector3(x + 2.0f * kHalf, 2.15f, 0.2f), lock->disableLight);
    lock->buttonLights.push_back(entered->GetComponent<Engine::Renderer>());
  }

  StandardAbilities(root);
  return root.AddComponent<PuzzleCharacter>();
}

}  // namespace

const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& CodeLockTemplate() {
  static const Engine::Template<GameWorld::Puzzles::PuzzleCharacter> lock("CodeLock", BuildCodeLock);
  return lock;
}

}  // namespace Content
