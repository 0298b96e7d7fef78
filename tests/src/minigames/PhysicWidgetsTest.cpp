// The 3D widgets driven by scripted pointer events through a minigame camera: a keypad of
// buttons laid out by a grid and a slider, all on the minigame layer, pressed as a finger does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MinigameTest.h"
#include "content/minigames/MinigameParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/minigames/PhysicButton.h"
#include "src/minigames/PhysicGrid.h"
#include "src/minigames/PhysicSlider.h"
#include "src/minigames/PuzzleCharacter.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using GameWorld::Physic::UI::PhysicButton;
using GameWorld::Physic::UI::PhysicGrid;
namespace Parts = Content::MinigameParts;

// With two columns, five keys fill 5 / 2 rounded up, so 3 rows, and leave cell (1, 2) without a
// key; the empty-cell checks below depend on that gap.
constexpr int kButtons = 5;

// Each test gets a fresh scene from SetUp. Where turns a symbolic target into a screen position
// through the panel camera, the pointer helpers feed it in, and the results come back through
// clicks, the slider's value and the buttons' materials.
class PhysicWidgetsTest : public MinigameTests::MinigameTest {
 protected:
  void SetUp() override {
    MinigameTest::SetUp();
    Engine::GameObject* root = Engine::GameObject::Create("Widgets");
    Parts::PlaceRoot(*root, "Widgets");
    camera = Parts::PanelCamera(root->transform(), Vector2(6.6f, 4.4f));
    normal = Parts::Flat(Engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    hover = Parts::Flat(Engine::Color(0.7f, 0.7f, 0.7f, 1.0f));
    pressed = Parts::Flat(Engine::Color(0.9f, 0.9f, 0.2f, 1.0f));
    disabled = Parts::Flat(Engine::Color(0.2f, 0.2f, 0.2f, 1.0f));

    // Five keys in two columns: the grid needs three rows.
    Engine::GameObject* pad = Parts::Node(root->transform(), "Pad", Vector3(-2.0f, 2.0f, 0.0f));
    // Every key is created at the pad's origin; the grid component added afterwards spreads them
    // over the cells in child order, so a key's index in buttons is also its cell index.
    for (int i = 0; i < kButtons; ++i) {
      Engine::GameObject* key =
          Parts::Block(pad->transform(), "Key", Vector3(0.8f, 0.8f, 0.2f), Vector3(0.0f), Engine::Color());
      Parts::Collide(key, Vector3(0.8f, 0.8f, 0.2f));
      auto* button = key->AddComponent<PhysicButton>();
      button->normalMaterial = normal;
      button->hoverMaterial = hover;
      button->pressMaterial = pressed;
      button->disableMaterial = disabled;
      // The index is captured by value, so each key reports its own number rather than the loop's
      // last one.
      button->onClick.Add([this, i] { clicks.push_back(i); });
      buttons.push_back(button);
    }
    grid = pad->AddComponent<PhysicGrid>();
    // Set before Rebuild, so that the first layout already uses two columns.
    grid->columns = 2;
    grid->Rebuild();

    Engine::GameObject* from = Parts::Node(root->transform(), "From", Vector3(-2.0f, -2.0f, 0.0f));
    Engine::GameObject* to = Parts::Node(root->transform(), "To", Vector3(2.0f, -2.0f, 0.0f));
    Engine::GameObject* knob =
        Parts::Block(root->transform(), "Knob", Vector3(0.5f, 0.5f, 0.3f), Vector3(0.0f), Engine::Color());
    Parts::Collide(knob, Vector3(0.5f, 0.5f, 0.3f));
    slider = root->AddComponent<PhysicSlider>();
    slider->targetCamera = camera;
    slider->handle = knob->GetComponent<Engine::Collider>();
    slider->startPoint = from->transform();
    slider->endPoint = to->transform();
    // Set once the handle and both end points are known: 0.5 stands for the middle of the line,
    // (0, -2) in the root's space.
    slider->SetValue(0.5f);
    Step(2);
  }

  // Where a script step points.
  enum class Target { Key, Cell, Empty, Line, Handle };
  struct Point {
    Target target;
    float a = 0.0f;  // key index, cell column, or the slider line's parameter
    float b = 0.0f;  // cell row
  };
  // Positions are read at the moment of the call, so a handle that has moved is found where it is
  // now. Keys and the handle are aimed at by their transform's position.
  Vector2 Where(const Point& p) const {
    switch (p.target) {
      case Target::Key:
        return Screen(camera, buttons[static_cast<std::size_t>(p.a)]->transform());
      case Target::Cell:
        // CellPosition is in the pad's local space, hence the transform to world space before
        // projecting. It also works for a cell that has no key.
        return Screen(camera, grid->transform()->TransformPoint(
                                  grid->CellPosition(static_cast<int>(p.a), static_cast<int>(p.b))));
      case Target::Empty:
        // The second column is centred at x 1.5 and its key is 0.8 wide, so keys end at x 1.9 and
        // 3.5 is clear of them. With the pad at x -2 this is x 1.5 in the root's space.
        return Screen(camera, grid->transform()->TransformPoint(Vector3(3.5f, 0.0f, 0.0f)));
      case Target::Line: {
        const Vector3 s = slider->startPoint->position();
        const Vector3 e = slider->endPoint->position();
        // The parameter is not clamped: 1.6 gives x -2 + 4 * 1.6 = 4.4, past the far end, which is
        // how the scripts pull the pointer beyond the slider's range.
        return Screen(camera, s + (e - s) * p.a);
      }
      case Target::Handle:
        return Screen(camera, slider->handle->transform()->position());
    }
    return Vector2(0.0f);
  }

  Engine::Camera* camera = nullptr;
  std::vector<PhysicButton*> buttons;
  PhysicGrid* grid = nullptr;
  PhysicSlider* slider = nullptr;
  // Filled by the onClick listeners from SetUp, in click order.
  std::vector<int> clicks;
  std::shared_ptr<Engine::Material> normal, hover, pressed, disabled;
};

// One pointer event of a script. Only Move reads target, a and b; Down and Up act wherever the
// last Move left the pointer, so {A::Down} needs no target although its field defaults to 0.
struct Action {
  enum Kind { Move, Down, Up } kind;
  int target = 0;  // Target
  float a = 0.0f, b = 0.0f;
};

// A script and the state expected right after its last action. A script may leave the button down
// only if it sets dragging, since the test releases the pointer just for those cases.
struct WidgetCase {
  const char* name;
  std::vector<Action> script;
  std::vector<int> clicks;  // keys clicked, in order
  float value;              // the slider's value afterwards (it starts at 0.5)
  bool dragging;            // a slider drag still runs
  // Any negative number means that no key is disabled.
  int disabledKey = -1;     // made non-interactable first
};

// These must keep the order of the fixture's Target enumerators, because the test casts the number
// straight to Target. The enum is protected inside the fixture, so this table outside it cannot
// name it.
constexpr int kKey = 0, kCell = 1, kEmpty = 2, kLine = 3, kHandle = 4;

const std::vector<WidgetCase>& Cases() {
  using A = Action;
  static const std::vector<WidgetCase> cases{
      {"tap on a key clicks it", {{A::Move, kKey, 3}, {A::Down}, {A::Up}}, {3}, 0.5f, false},
      {"two taps click two keys in order",
       {{A::Move, kKey, 1}, {A::Down}, {A::Up}, {A::Move, kKey, 0}, {A::Down}, {A::Up}},
       {1, 0},
       0.5f,
       false},
      {"tap on empty space clicks nothing", {{A::Move, kEmpty}, {A::Down}, {A::Up}}, {}, 0.5f, false},
      {"press on a key, release outside: no click",
       {{A::Move, kKey, 0}, {A::Down}, {A::Move, kEmpty}, {A::Up}},
       {},
       0.5f,
       false},
      {"press outside, release on a key: no click",
       {{A::Move, kEmpty}, {A::Down}, {A::Move, kKey, 2}, {A::Up}},
       {},
       0.5f,
       false},
      {"drag across from one key to another: no click",
       {{A::Move, kKey, 0}, {A::Down}, {A::Move, kKey, 1}, {A::Up}},
       {},
       0.5f,
       false},
      {"press off and back on the same key: the leave cancelled it",
       {{A::Move, kKey, 4}, {A::Down}, {A::Move, kEmpty}, {A::Move, kKey, 4}, {A::Up}},
       {},
       0.5f,
       false},
      {"a key made non-interactable ignores a tap", {{A::Move, kKey, 2}, {A::Down}, {A::Up}}, {}, 0.5f, false, 2},
      {"grid cell (0, 2) holds the fifth key", {{A::Move, kCell, 0, 2}, {A::Down}, {A::Up}}, {4}, 0.5f, false},
      {"grid cell (1, 0) holds the second key", {{A::Move, kCell, 1, 0}, {A::Down}, {A::Up}}, {1}, 0.5f, false},
      {"grid cell (1, 2) is empty", {{A::Move, kCell, 1, 2}, {A::Down}, {A::Up}}, {}, 0.5f, false},
      {"slider dragged to a quarter",
       {{A::Move, kHandle}, {A::Down}, {A::Move, kLine, 0.4f}, {A::Move, kLine, 0.25f}, {A::Up}},
       {},
       0.25f,
       false},
      {"slider held mid-drag keeps dragging", {{A::Move, kHandle}, {A::Down}, {A::Move, kLine, 0.8f}}, {}, 0.8f, true},
      {"slider dragged beyond its far end clamps at the maximum",
       {{A::Move, kHandle}, {A::Down}, {A::Move, kLine, 0.9f}, {A::Move, kLine, 1.6f}, {A::Up}},
       {},
       1.0f,
       false},
      {"slider dragged beyond its start clamps at the minimum",
       {{A::Move, kHandle}, {A::Down}, {A::Move, kLine, -0.7f}, {A::Up}},
       {},
       0.0f,
       false},
      {"slider released off the line keeps the last value",
       {{A::Move, kHandle}, {A::Down}, {A::Move, kLine, 0.7f}, {A::Move, kEmpty}, {A::Up}, {A::Move, kLine, 0.1f}},
       {},
       0.875f,  // where the empty point (x 1.5 of -2..2) projects onto the line
       false},
      {"a press that misses the handle leaves the value",
       {{A::Move, kLine, 0.1f}, {A::Down}, {A::Move, kLine, 0.9f}, {A::Up}},
       {},
       0.5f,
       false},
      {"a key tap does not move the slider", {{A::Move, kKey, 0}, {A::Down}, {A::Up}}, {0}, 0.5f, false},
  };
  return cases;
}

// All cases run on one fixture, so whatever a script can change is put back at the top of the
// loop: recorded clicks, slider value, interactable flags and pointer position.
TEST_F(PhysicWidgetsTest, PointerScriptsThroughTheMinigameCamera) {
  for (const WidgetCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    slider->SetValue(0.5f);
    // Enabling all keys comes before disabling one; this undoes the disabledKey of an earlier
    // case.
    for (PhysicButton* button : buttons) button->set_interactable(true);
    if (c.disabledKey >= 0) buttons[static_cast<std::size_t>(c.disabledKey)]->set_interactable(false);
    // Parks the pointer near the screen's corner, so a case does not begin over the key or handle
    // the previous one ended on.
    MoveTo(Vector2(1.0f, 1.0f));
    Step(2);
    for (const Action& action : c.script) {
      // The target is resolved just before each move, not once per script, so kHandle follows the
      // reset made by SetValue above.
      if (action.kind == Action::Move) MoveTo(Where({static_cast<Target>(action.target), action.a, action.b}));
      if (action.kind == Action::Down) Press(true);
      if (action.kind == Action::Up) Press(false);
    }
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_NEAR(slider->Value(), c.value, 0.01f);
    EXPECT_EQ(slider->isDrag, c.dragging);
    for (PhysicButton* button : buttons) EXPECT_FALSE(button->isHolding);
    // Ends the drag only after the checks, which need it still running, and lets the next case
    // begin with the button up.
    if (c.dragging) Press(false);
    // The handle sits where the value says, in the same frame.
    const Vector3 s = slider->startPoint->position();
    const Vector3 e = slider->endPoint->position();
    const Vector3 h = slider->handle->transform()->position();
    // Both end points share one height, so x alone tells the place on the line: a value of 0.25
    // belongs at -2 + 4 * 0.25 = -1 in the root's space.
    EXPECT_NEAR(h.x, s.x + (e.x - s.x) * slider->Value(), 1e-3f);
  }
}

// Follows one key's shared material through its states by comparing pointers with the fixture's
// materials, so an equal-looking copy would not pass.
TEST_F(PhysicWidgetsTest, AButtonShowsHoverPressAndNormalAndKeepsAColourSetByItsClick) {
  PhysicButton* key = buttons[0];
  auto* renderer = key->targetGrapthic.get();
  ASSERT_NE(renderer, nullptr) << "the renderer on the button's own object is taken";
  MoveTo(Where({Target::Key, 0}));
  EXPECT_EQ(renderer->sharedMaterial(), hover.get());
  Press(true);
  EXPECT_EQ(renderer->sharedMaterial(), pressed.get());
  EXPECT_TRUE(key->isHolding);
  Press(false);
  // The pointer is still over the key here, yet the release shows normal and not hover.
  EXPECT_EQ(renderer->sharedMaterial(), normal.get());
  MoveTo(Where({Target::Empty}));
  EXPECT_EQ(renderer->sharedMaterial(), normal.get());

  key->set_interactable(false);
  // No frame is stepped between the switch and the check: set_interactable has to change the
  // material at once.
  EXPECT_EQ(renderer->sharedMaterial(), disabled.get());
  key->set_interactable(true);
  EXPECT_EQ(renderer->sharedMaterial(), normal.get());

  // With materials off the click's own colour stays after the release.
  auto mine = Parts::Flat(Engine::Color(0.1f, 0.9f, 0.1f, 1.0f));
  // Must be off before the tap, since with materials on a release ends on normal, as checked
  // above, and would hide the colour set by the click.
  key->useMaterials = false;
  key->onClick.Add([&] { renderer->set_sharedMaterial(mine); });
  Tap(Where({Target::Key, 0}));
  EXPECT_EQ(renderer->sharedMaterial(), mine.get());
}

TEST_F(PhysicWidgetsTest, GridRowsFollowTheChildrenAndTheCounts) {
  EXPECT_EQ(grid->rows, 3) << "two columns and five children need three rows";
  // Cells count along the rows: row 2 * 2 columns + column 0 = 4. The cell beside it would be
  // index 5, past the last child, and gives -1.
  EXPECT_EQ(grid->CellIndexAt(0, 2), 4);
  EXPECT_EQ(grid->CellIndexAt(1, 2), -1);
  // The grid renames its children to "column,row"; this one was created as "Key".
  EXPECT_EQ(buttons[4]->gameObject()->name(), "0,2");
  const Vector3 cell = grid->CellPosition(1, 1);
  // Half a cell plus one step, 0.5 + 1.0, with y negative because rows run downwards from the pad.
  EXPECT_FLOAT_EQ(cell.x, 1.5f);
  EXPECT_FLOAT_EQ(cell.y, -1.5f);
  // Moving a child among its siblings moves it to its new cell on the next frame.
  buttons[4]->transform()->SetSiblingIndex(0);
  // The new order is picked up by the frame, not by SetSiblingIndex. As first child the fifth key
  // belongs in cell (0, 0), at (0.5, -0.5).
  Step();
  EXPECT_FLOAT_EQ(buttons[4]->transform()->localPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(buttons[4]->transform()->localPosition().y, -0.5f);
  // Padding widens the step; the cell size only offsets by half a cell.
  grid->padding = Vector2(0.5f, 0.25f);
  grid->cellSize = Vector2(2.0f, 2.0f);
  Step();
  // Half of the cell size 2, plus a step of 1 and the padding 0.5, makes 2.5; the step stays 1
  // although the cells are now 2 wide.
  EXPECT_FLOAT_EQ(grid->CellPosition(1, 1).x, 1.0f + 1.0f + 0.5f);
  EXPECT_FLOAT_EQ(grid->CellPosition(1, 1).y, -1.0f - 1.0f - 0.25f);
  // No columns: the grid falls back to one by one.
  grid->columns = 0;
  Step();
  EXPECT_EQ(grid->columns, 1);
  EXPECT_EQ(grid->rows, 1);
  // The fallback frame only resets both counts to 1; it takes another frame for the rows to be
  // counted from the children.
  Step();
  EXPECT_EQ(grid->rows, kButtons) << "one column: a row per child";
}

}  // namespace
