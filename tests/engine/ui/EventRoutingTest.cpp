/*
 * Drives a simulated pointer over canvases and world objects and checks which object hears which
 * callback, and in what order. The shared fixture puts one button on the canvas with a recorder
 * and a click counter, so a test can compare what the pointer delivered with what the button acted
 * on. The blocking cases rerun that setup with a panel in front, and a stub raycaster stands in
 * for physics where world objects compete with the UI. Points are screen pixels with y pointing
 * up.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldRaycaster.h"

using namespace Engine;
using Calls = std::vector<std::string>;

namespace {

// A world "collider": everything under the screen rectangle hits this object at `distance`.
class StubWorld final : public IWorldRaycaster {
 public:
  GameObject* target = nullptr;
  Rect area{0, 0, 1080, 1920};
  float distance = 5.0f;
  bool RaycastWorld(const Vector2& p, WorldHit& hit) override {
    // With no target, or a point outside the area, the ray misses and the hit is left unwritten.
    if (target == nullptr || !area.Contains(p)) return false;
    hit.gameObject = target;
    hit.distance = distance;
    return true;
  }
};

class EventRouting : public UITest::UIFixture {
 protected:
  Image* buttonImage = nullptr;
  UITest::Recorder* rec = nullptr;
  Button* button = nullptr;
  int clicks = 0;
  void SetUp() override {
    // The base setup has to run first, because the button is created under its root.
    UIFixture::SetUp();
    button = DefaultControls::CreateButton(root(), "Play");
    // The button covers x 100 to 300 and y 100 to 200, so the point (150, 150) used throughout
    // lies on it.
    Place(button, 100, 100, 200, 100);
    buttonImage = button->GetComponent<Image>();
    rec = button->gameObject()->AddComponent<UITest::Recorder>();
    button->onClick.Add([this] { ++clicks; });
  }
};

TEST_F(EventRouting, ClickIsDownThenUpThenClickOnTheSameObject) {
  MoveTo(150, 150);
  Click(150, 150);
  EXPECT_EQ(rec->calls, (Calls{"enter", "down", "up", "click"}));
  EXPECT_EQ(clicks, 1);
  MoveTo(500, 500);
  EXPECT_EQ(rec->calls.back(), "exit");
  EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(EventRouting, ReleasingElsewhereIsNoClick) {
  Press(150, 150);
  MoveTo(600, 600);
  Release();
  // Nothing moved over the button beforehand, so the first frame delivers the press ahead of the
  // hover and "down" precedes "enter". The release still reports "up" to the pressed object
  // although the pointer is elsewhere, but no click follows.
  EXPECT_EQ(rec->calls, (Calls{"down", "enter", "exit", "up"}));
  EXPECT_EQ(clicks, 0);
}

TEST_F(EventRouting, ChildGraphicsPassEventsToTheirHandlingParent) {
  // The label is a child without handlers; hitting it reaches the button.
  Text* label = button->GetComponentInChildren<Text>();
  // The label has to be a raycast target itself, or the ray could land on the button's image and
  // the walk up to the parent would go untested.
  label->raycastTarget = true;
  Click(200, 150);
  EXPECT_EQ(clicks, 1);
}

struct BlockCase {
  const char* name;
  bool panelBlocks;        // the panel's canvas group blocks raycasts
  bool panelRaycast;       // the panel image is a raycast target
  bool groupInteractable;  // the button's own canvas group
  int expectedClicks;
  bool buttonHearsPointer;
};

class Blocking : public EventRouting, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(Blocking, PanelsInFrontAndCanvasGroups) {
  const BlockCase& c = GetParam();
  // The button sits inside a group; a panel drawn after it covers it.
  GameObject* holder = DefaultControls::CreateRect(root(), "Holder")->gameObject();
  RectTransform::Of(holder)->Stretch();
  auto* buttonGroup = holder->AddComponent<CanvasGroup>();
  buttonGroup->interactable = c.groupInteractable;
  // The holder was created before the panel, so moving the button into it keeps the button behind
  // the panel. It is placed again because its parent changed.
  button->transform()->SetParent(holder->transform(), false);
  Place(button, 100, 100, 200, 100);
  Image* panel = DefaultControls::CreateImage(root(), "Panel", Color(0, 0, 0, 0.5f));
  Place(panel, 0, 0, 1080, 400);
  panel->raycastTarget = c.panelRaycast;
  panel->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = c.panelBlocks;

  Click(150, 150);
  EXPECT_EQ(clicks, c.expectedClicks) << c.name;
  // The recorder sits on the same object as the button, so it hears the pointer even when the
  // button refuses to act. That separates a blocked ray from a button that is not interactable.
  EXPECT_EQ(!rec->calls.empty(), c.buttonHearsPointer) << c.name;
}

// Only the first case stops the ray, as the panel must be a raycast target and its group must
// block. In the last case the ray gets through, yet the click count stays 0 because the button's
// own group is not interactable.
INSTANTIATE_TEST_SUITE_P(Cases, Blocking,
                         ::testing::Values(BlockCase{"PanelBlocks", true, true, true, 0, false},
                                           BlockCase{"GroupLetsThrough", false, true, true, 1, true},
                                           BlockCase{"PanelNotATarget", true, false, true, 1, true},
                                           BlockCase{"ButtonGroupNotInteractable", false, true, false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventRouting, HigherSortingOrderCanvasIsHitFirst) {
  Canvas* top = DefaultControls::CreateCanvas("Top", Vector2(1080, 1920), 0.0f, 10);
  Button* cover = DefaultControls::CreateButton(top->transform(), "Cover");
  Place(cover, 0, 0, 400, 400);
  int coverClicks = 0;
  cover->onClick.Add([&] { ++coverClicks; });
  // Order 20 beats the cover's 10, and setting it to 0 later reverses that. Both buttons contain
  // (150, 150), so only the sorting order decides.
  canvas->set_sortingOrder(20);  // the first canvas now draws on top
  Click(150, 150);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(coverClicks, 0);
  canvas->set_sortingOrder(0);
  Click(150, 150);
  EXPECT_EQ(coverClicks, 1);
}

TEST_F(EventRouting, WorldObjectBehindAPanelGetsNothingAndElsewhereGetsTheClick) {
  StubWorld world;
  GameObject* crate = GameObject::Create("Crate");
  auto* crateRec = crate->AddComponent<UITest::Recorder>();
  world.target = crate;
  ASSERT_TRUE(EventSystem::AddWorldRaycaster(&world));
  Image* panel = DefaultControls::CreateImage(root(), "Panel", Color::white);
  Place(panel, 0, 0, 1080, 960);

  Click(500, 500);  // on the panel
  EXPECT_TRUE(crateRec->calls.empty());
  EXPECT_TRUE(events->IsPointerOverGameObject());
  MoveTo(500, 1500);  // open world
  Click(500, 1500);
  EXPECT_EQ(crateRec->calls, (Calls{"enter", "down", "up", "click"}));
  // The query is about UI only: it is false here even though the crate has just received a click.
  EXPECT_FALSE(events->IsPointerOverGameObject());
  EXPECT_FLOAT_EQ(events->pointerEventData().pointerCurrentRaycast.distance, 5.0f);
  // The panel stops blocking: the crate gets the pointer there too.
  panel->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  crateRec->calls.clear();
  Click(500, 500);
  // There is no "enter" this time, because the pointer was already over the crate at (500, 1500)
  // and moves straight to another point on it.
  EXPECT_EQ(crateRec->calls, (Calls{"down", "up", "click"}));
  // The raycaster is registered by address and lives on this stack frame, so it must be removed
  // before the test returns.
  EventSystem::RemoveWorldRaycaster(&world);
}

TEST_F(EventRouting, NearestWorldHitWins) {
  StubWorld nearWorld, farWorld;
  GameObject* nearObj = GameObject::Create("Near");
  GameObject* farObj = GameObject::Create("Far");
  auto* nearRec = nearObj->AddComponent<UITest::Recorder>();
  auto* farRec = farObj->AddComponent<UITest::Recorder>();
  nearWorld.target = nearObj;
  nearWorld.distance = 2;
  farWorld.target = farObj;
  farWorld.distance = 9;
  // The far world is registered first, so the near one cannot win merely by coming first.
  EventSystem::AddWorldRaycaster(&farWorld);
  EventSystem::AddWorldRaycaster(&nearWorld);
  Click(700, 1500);
  EXPECT_FALSE(nearRec->calls.empty());
  EXPECT_TRUE(farRec->calls.empty());
  EventSystem::RemoveWorldRaycaster(&farWorld);
  EventSystem::RemoveWorldRaycaster(&nearWorld);
}

TEST_F(EventRouting, DragStartsPastTheThresholdAndEndsOnRelease) {
  Image* handle = DefaultControls::CreateImage(root(), "Handle", Color::white);
  Place(handle, 600, 600, 100, 100);
  auto* drag = handle->gameObject()->AddComponent<UITest::DragRecorder>();
  Press(650, 650);
  MoveTo(655, 652);
  EXPECT_TRUE(drag->calls.empty()) << "5 px is under the 10 px threshold";
  MoveTo(670, 650);
  // The pointer is now 20 px from the press, so "begin" and the first "drag" arrive in the same
  // frame.
  EXPECT_EQ(drag->calls, (Calls{"begin", "drag"}));
  MoveTo(700, 640);
  // The delta counts from the previous position, not from the press: 700 - 670 = 30 and 640 - 650
  // = -10.
  EXPECT_FLOAT_EQ(drag->lastDelta.x, 30.0f);
  EXPECT_FLOAT_EQ(drag->lastDelta.y, -10.0f);
  Release();
  EXPECT_EQ(drag->calls.back(), "end");
  EXPECT_EQ(drag->calls.size(), 4u);
}

TEST_F(EventRouting, DraggingAcrossAButtonInsideADraggableCancelsItsClick) {
  Image* list = DefaultControls::CreateImage(root(), "List", Color::white);
  Place(list, 0, 500, 1080, 800);
  auto* drag = list->gameObject()->AddComponent<UITest::DragRecorder>();
  Button* item = DefaultControls::CreateButton(list->transform(), "Item");
  Place(item, 100, 100, 300, 100);
  int itemClicks = 0;
  item->onClick.Add([&] { ++itemClicks; });
  Press(200, 650);
  // The item spans y 600 to 700 on screen, being 100 above the list's bottom edge at 500. This 50
  // px move passes the threshold, so the list takes over the gesture.
  MoveTo(200, 700);
  Release();
  EXPECT_EQ(itemClicks, 0);
  EXPECT_EQ(drag->calls.front(), "begin");
  Click(200, 650);
  EXPECT_EQ(itemClicks, 1) << "a still press is still a click";
}

TEST_F(EventRouting, DisabledOrInactiveTargetsAreSkipped) {
  // The image is what the ray hits, so disabling it alone makes the button unreachable while the
  // button component stays enabled.
  buttonImage->set_enabled(false);
  Click(150, 150);
  EXPECT_EQ(clicks, 0);
  buttonImage->set_enabled(true);
  button->gameObject()->SetActive(false);
  Click(150, 150);
  EXPECT_EQ(clicks, 0);
  button->gameObject()->SetActive(true);
  Click(150, 150);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, PressingElsewhereClearsTheSelection) {
  Click(150, 150);
  EXPECT_EQ(events->currentSelectedGameObject(), button->gameObject());
  Click(900, 1800);
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(EventRouting, AHandlerDestroyingItsObjectIsSafe) {
  button->onClick.Add([this] { GameObject::Destroy(button->gameObject()); });
  Click(150, 150);
  Step(2);
  MoveTo(160, 160);
  Click(160, 160);
  // The counting listener was added in the setup, ahead of the destroying one, so the first click
  // counts. The second finds no button, and the test uses only coordinates by then.
  EXPECT_EQ(clicks, 1);
}

// The hit list is built once a frame; game code may ray-cast after destroying a graphic.
TEST_F(EventRouting, RaycastsSkipGraphicsDestroyedSinceTheLastPass) {
  Image* panel = DefaultControls::CreateImage(root(), "Panel", Color::white);
  Place(panel, 0, 0, 1080, 960);
  // This frame puts the panel in the hit list. No frame runs after the destruction below, so the
  // ray cast has to skip the dead entry itself.
  Step();
  std::vector<RaycastResult> hits;
  EventSystem::RaycastAll(Vector2(500, 500), hits);
  ASSERT_EQ(hits.size(), 1u);
  Object::DestroyImmediate(panel->gameObject());
  // The vector still holds the earlier result, so the call must also replace old contents rather
  // than append to them.
  EventSystem::RaycastAll(Vector2(500, 500), hits);
  EXPECT_TRUE(hits.empty());
}

}  // namespace
