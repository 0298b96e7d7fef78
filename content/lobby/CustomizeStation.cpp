/*
 * Puts a usable console into the lobby and describes the screen it opens. BuildCustomizeStation
 * nests an ability and its option under the station; the option points at CustomizeTemplate, whose
 * builder is BuildCustomizeScreen. That builder wires one panel on the canvas root to its tabs,
 * live picture and exit button, and passes ColorPickerTemplate on to the colour grid. Both
 * templates are local statics, made on first use and referred to by address, so the pointers to
 * them need no owner.
 */
#include "content/lobby/CustomizeStation.h"

#include "content/hud/HudTemplate.h"
#include "content/lobby/LobbyWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/characters/InteractableObject.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/PuzzleOption.h"
#include "src/networking/Network.h"
#include "src/screens/lobby/CustomizeCharacterRenderer.h"
#include "src/screens/lobby/CustomizePuzzlePanel.h"
#include "src/screens/lobby/LobbyColorsTab.h"
#include "src/ui/AutoCanvasScale.h"
#include "src/world/WorldLayers.h"

namespace Content {
namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;
using namespace LobbyWidgets;

// Six columns take 6 * 120 + 5 * 18 = 810 units of the page's 940, and three rows take 3 * 120 + 2
// * 18 = 396 of its 400, so a fourth row would not fit.
constexpr float kTile = 120.0f;

// The x passed in is the button's centre, measured from the left end of the bar. At 230 wide, the
// buttons at 160 and 410 cover 45 to 275 and 295 to 525, which leaves 20 between them; a third
// would go at 660.
UI::Lobby::CustomizeTabButton* TabButton(Engine::Transform* parent, const std::string& caption, float x) {
  Engine::GameObject* go = Placed(caption, parent, Vector2(0.0f, 1.0f), Vector2(x, -50.0f), Vector2(230.0f, 70.0f));
  ButtonOn(go, caption, Color::white, 32);
  auto* tab = go->AddComponent<UI::Lobby::CustomizeTabButton>();
  tab->activeColor = Color(0.95f, 0.95f, 0.97f, 1.0f);
  tab->inactiveColor = Color(0.45f, 0.48f, 0.55f, 1.0f);
  return tab;
}

GameWorld::Puzzles::PuzzleCharacter* BuildCustomizeScreen(Engine::GameObject& root) {
  Engine::RectTransform::Of(&root);
  // Sorted above the lobby canvas, which uses 10, so the screen and its backdrop cover the lobby's
  // own buttons.
  root.AddComponent<Engine::Canvas>()->set_sortingOrder(30);
  root.AddComponent<Engine::CanvasScaler>()->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
  root.AddComponent<UI::AutoCanvasScale>();
  auto* puzzle = root.AddComponent<GameWorld::Puzzles::PuzzleCharacter>();
  // The room behind stays visible but dimmed, and takes no presses.
  Fill(Filling("Backdrop", root.transform()), Color(0.0f, 0.0f, 0.0f, 0.55f));

  Engine::GameObject* window = Engine::GameObject::Create("Window", root.transform());
  // On a canvas whose short side is 1080 units, the window leaves 40 on either side of it.
  Engine::RectTransform::Of(window)->Set(Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), Vector2(0.0f),
                                         Vector2(1000.0f, 1000.0f));
  Fill(window, kPanelColor);
  auto* panel = root.AddComponent<UI::Lobby::CustomizePuzzlePanel>();

  // The live picture, top of the window.
  Engine::GameObject* picture =
      Placed("Picture", window->transform(), Vector2(0.5f, 1.0f), Vector2(0.0f, -290.0f), Vector2(440.0f, 330.0f));
  auto* image = picture->AddComponent<Engine::RawImage>();
  image->set_color(Color::white);
  image->raycastTarget = false;
  auto* renderer = picture->AddComponent<UI::Lobby::CustomizeCharacterRenderer>();
  renderer->parentPanel = panel;
  renderer->targetRawImage = image;

  Engine::GameObject* tabBar =
      Placed("Tabs", window->transform(), Vector2(0.0f, 0.5f), Vector2(500.0f, -20.0f), Vector2(1000.0f, 100.0f));
  // tabsButtons and tabs are filled in the same order: index 0 is the colour pair, index 1 the
  // player pair. A new tab needs its button and its page at the same index.
  panel->tabsButtons.emplace_back(TabButton(tabBar->transform(), "COLOUR", 160.0f));
  panel->tabsButtons.emplace_back(TabButton(tabBar->transform(), "PLAYER", 410.0f));

  // Colour tab: the palette as a grid of tiles.
  Engine::GameObject* colours = Engine::GameObject::CreateInactive("ColourTab", window->transform());
  // A page takes the window's lower half less its margins: 500 - 100 = 400 high, from 10 to 410
  // above the bottom edge. The tab bar ends at 430, so 20 units stay free.
  Engine::RectTransform::Of(colours)->Set(Vector2(0.0f), Vector2(1.0f, 0.5f), Vector2(0.5f), Vector2(0.0f, -40.0f),
                                          Vector2(-60.0f, -100.0f));
  auto* grid = colours->AddComponent<Engine::GridLayoutGroup>();
  grid->cellSize = Vector2(kTile);
  grid->spacing = Vector2(18.0f);
  grid->childAlignment = Engine::TextAnchor::MiddleCenter;
  grid->constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 6;
  auto* colorsTab = colours->AddComponent<UI::Lobby::LobbyColorsTab>();
  colorsTab->colorPickerTemplate = &ColorPickerTemplate();
  colorsTab->grid = colours->transform();
  panel->tabs.emplace_back(colours);

  // Player tab: who this is.
  Engine::GameObject* player = Engine::GameObject::CreateInactive("PlayerTab", window->transform());
  Engine::RectTransform::Of(player)->Set(Vector2(0.0f), Vector2(1.0f, 0.5f), Vector2(0.5f), Vector2(0.0f, -40.0f),
                                         Vector2(-60.0f, -100.0f));
  // The name is read while the screen is being built; this code does not update the label if it
  // changes later.
  LabelIn(player, Gameplay::Networking::Network::Nickname(), 48, kTextColor);
  panel->tabs.emplace_back(player);

  Engine::GameObject* exit =
      Placed("Exit", window->transform(), Vector2(1.0f, 1.0f), Vector2(-55.0f, -55.0f), Vector2(80.0f, 80.0f));
  panel->exitButton = ButtonOn(exit, "X", Color(0.92f, 0.35f, 0.35f, 1.0f), 44);
  return puzzle;
}

}  // namespace

// The layers rely on child order: the frame on the root, the colour inset by 8, then the lock over
// it. The frame takes the presses and the images above it let them through, so a press lands on
// the object that carries LobbyColorPicker, even on a locked tile.
const Engine::Template<UI::Lobby::LobbyColorPicker>& ColorPickerTemplate() {
  static const Engine::Template<UI::Lobby::LobbyColorPicker> tile(
      "ColorPicker", [](Engine::GameObject& root) -> UI::Lobby::LobbyColorPicker* {
        Engine::RectTransform::Of(&root)->set_sizeDelta(Vector2(kTile));
        auto* frame = Fill(&root, Color(0.9f, 0.9f, 0.92f, 1.0f));
        frame->raycastTarget = true;
        Engine::GameObject* swatch = Filling("Colour", root.transform(), 8.0f);
        auto* colour = Fill(swatch, Color::white);
        colour->raycastTarget = false;
        // The lock: a dark veil with a bar across, over the colour.
        Engine::GameObject* lock = Filling("Lock", root.transform(), 8.0f);
        Fill(lock, Color(0.0f, 0.0f, 0.0f, 0.55f))->raycastTarget = false;
        Engine::GameObject* bar =
            Placed("Bar", lock->transform(), Vector2(0.5f), Vector2(0.0f), Vector2(kTile * 0.6f, kTile * 0.16f));
        Fill(bar, Color(0.95f, 0.95f, 0.95f, 0.95f))->raycastTarget = false;
        lock->SetActive(false);
        auto* picker = root.AddComponent<UI::Lobby::LobbyColorPicker>();
        picker->colorImage = colour;
        picker->lockImage = lock;
        return picker;
      });
  return tile;
}

const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& CustomizeTemplate() {
  static const Engine::Template<GameWorld::Puzzles::PuzzleCharacter> screen("Customize", &BuildCustomizeScreen);
  return screen;
}

// The station is created inactive and switched on last, when the ability, the option with its
// template and the InteractableObject are in place. Activating it earlier would let parts start
// before their references are set.
GameWorld::Interactable::InteractableObject* BuildCustomizeStation(const Vector3& position) {
  Engine::GameObject* station = Engine::GameObject::CreateInactive("Customize Station");
  station->set_layer(GameWorld::Interactable::kStationLayer);
  station->transform()->set_position(position);
  // One size serves the collider and the mesh, so the area that can be used matches the box that
  // is seen. Change it here to keep the two equal.
  const Vector3 size(0.9f, 1.1f, 0.6f);
  station->AddComponent<Engine::BoxCollider>()->set_size(size);
  Engine::GameObject* model = Engine::GameObject::Create("Console", station->transform());
  model->transform()->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
  model->AddComponent<Engine::MeshFilter>()->set_sharedMesh(Engine::Models::Box(size));
  auto material = Engine::Material::Create("Lit/Flat");
  material->set_color(Color(0.3f, 0.75f, 0.85f, 1.0f));
  model->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(material);
  Engine::GameObject* puzzles = Engine::GameObject::Create("Puzzle", station->transform());
  auto* ability = puzzles->AddComponent<GameWorld::Puzzles::PuzzleAbility>();
  ability->addToTasks = false;
  auto* option = Engine::GameObject::Create("CustomizePuzzle", puzzles->transform())
                     ->AddComponent<GameWorld::Puzzles::PuzzleOption>();
  option->puzzleTemplate = &CustomizeTemplate();
  option->kindName = "CustomizePuzzle";
  auto* usable = station->AddComponent<GameWorld::Interactable::InteractableObject>();
  station->SetActive(true);
  return usable;
}

}  // namespace Content
