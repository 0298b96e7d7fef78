/*
 * Checks the numbers that canvas scaling, anchors and layout groups produce. Tests set properties,
 * let a refresh, a forced rebuild or a frame apply them where one is needed, then compare local
 * sizes from rect() with screen edges from worldRect(). Some reads deliberately skip that pass, to
 * show what updates at once and what waits. Screen coordinates have y pointing up, while the
 * layout group tests measure down from the parent's top-left corner.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/core/Transform.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

// Compares the four edges instead of position and size, so an error in either one shows up.
void ExpectRect(const Rect& r, float x0, float y0, float x1, float y1, float eps = 0.01f) {
  EXPECT_NEAR(r.xMin(), x0, eps);
  EXPECT_NEAR(r.yMin(), y0, eps);
  EXPECT_NEAR(r.xMax(), x1, eps);
  EXPECT_NEAR(r.yMax(), y1, eps);
}

struct ScalerCase {
  const char* name;
  int screenW, screenH;
  Vector2 reference;
  float match;
  float scale;
  Vector2 canvasSize;
};

// Builds on the plain engine fixture because each case needs a screen size and a canvas of its
// own.
class ScalerNumbers : public TestSupport::EngineTest, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(ScalerNumbers, ScaleFactorAndCanvasSize) {
  const ScalerCase& c = GetParam();
  UISystem::SetScreenSizeOverride(c.screenW, c.screenH);
  Canvas* canvas = DefaultControls::CreateCanvas("c", c.reference, c.match);
  UISystem::Refresh();
  EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
  const Rect r = canvas->rectTransform()->rect();
  // The canvas size is the screen size divided by the scale: 1920 / 0.5625 gives the 3413.333
  // height of the first case.
  EXPECT_NEAR(r.width, c.canvasSize.x, 0.01f);
  EXPECT_NEAR(r.height, c.canvasSize.y, 0.01f);
  // The canvas covers the screen exactly, in pixels.
  ExpectRect(canvas->rectTransform()->worldRect(), 0, 0, static_cast<float>(c.screenW), static_cast<float>(c.screenH));
}

// Match 0 uses the width ratio, 1080 / 1920 = 0.5625, and match 1 the height ratio, 1920 / 1080 =
// 1.77778. Half way between them the expected scale is 1, which is their geometric mean; a plain
// average would give about 1.17.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScalerNumbers,
    ::testing::Values(ScalerCase{"PortraitUnderLandscapeReferenceMatchingWidth",
                                 1080,
                                 1920,
                                 {1920, 1080},
                                 0.0f,
                                 0.5625f,
                                 {1920.0f, 3413.333f}},
                      ScalerCase{"PortraitUnderPortraitReference", 1080, 1920, {1080, 1920}, 0.0f, 1.0f, {1080, 1920}},
                      ScalerCase{"PortraitMatchingHeight", 1080, 1920, {1920, 1080}, 1.0f, 1.77778f, {607.5f, 1080.0f}},
                      ScalerCase{"PortraitHalfWay", 1080, 1920, {1920, 1080}, 0.5f, 1.0f, {1080, 1920}},
                      ScalerCase{"LandscapePhoneMatchingHeight", 2340, 1080, {1920, 1080}, 1.0f, 1.0f, {2340, 1080}},
                      ScalerCase{"SmallLandscapeMatchingWidth", 960, 540, {1920, 1080}, 0.0f, 0.5f, {1920, 1080}}),
    [](const auto& info) { return std::string(info.param.name); });

class AnchorTest : public UITest::UIFixture {};

TEST_F(AnchorTest, StretchedPanelWithOffsets) {
  RectTransform* panel = DefaultControls::CreateRect(root(), "Panel");
  panel->set_anchorMin(Vector2(0, 0));
  panel->set_anchorMax(Vector2(1, 1));
  panel->set_offsetMin(Vector2(20, 30));
  panel->set_offsetMax(Vector2(-40, -50));
  UISystem::Refresh();
  // The canvas is 1080 by 1920, so the panel runs from 20 to 1040 and from 30 to 1870, which makes
  // 1020 by 1840.
  EXPECT_NEAR(panel->rect().width, 1020.0f, 1e-3f);
  EXPECT_NEAR(panel->rect().height, 1840.0f, 1e-3f);
  // With stretched anchors sizeDelta is the difference from the parent's size: -40 - 20 = -60. The
  // anchored position is that of the central pivot: 20 + 0.5 * -60 = -10 in x, and 30 + 0.5 * -80
  // = -10 in y.
  EXPECT_NEAR(panel->sizeDelta().x, -60.0f, 1e-3f);
  EXPECT_NEAR(panel->anchoredPosition().x, -10.0f, 1e-3f);
  EXPECT_NEAR(panel->anchoredPosition().y, -10.0f, 1e-3f);
  ExpectRect(panel->worldRect(), 20, 30, 1040, 1870);

  RectTransform* child = DefaultControls::CreateRect(panel->transform(), "Child");
  child->Set(Vector2(0.5f, 0.0f), Vector2(0.5f, 0.0f), Vector2(0.5f, 0.0f), Vector2(0, 15), Vector2(300, 60));
  // The child hangs from the middle of the panel's bottom edge. That middle is (20 + 1040) / 2 =
  // 530, so a width of 300 spans 380 to 680, and the bottom lies at 30 + 15 = 45.
  ExpectRect(child->worldRect(), 380, 45, 680, 105);
  // Moving the parent's edge moves the child with it.
  panel->set_offsetMin(Vector2(120, 30));
  // The panel's middle moves to (120 + 1040) / 2 = 580, which shifts the child by 50. No refresh
  // is called first, so the read itself must notice the parent's change.
  ExpectRect(child->worldRect(), 430, 45, 730, 105);
}

TEST_F(AnchorTest, TopRightCornerOnAScaledCanvas) {
  Canvas* scaled = DefaultControls::CreateCanvas("Scaled", Vector2(1920, 1080), 0.0f);
  RectTransform* button = DefaultControls::CreateRect(scaled->transform(), "Button");
  button->Set(Vector2(1, 1), Vector2(1, 1), Vector2(1, 1), Vector2(-10, -10), Vector2(200, 100));
  UISystem::Refresh();
  EXPECT_NEAR(scaled->scaleFactor(), 0.5625f, 1e-5f);
  // Canvas units shrink by 0.5625 on screen. The inset of 10 becomes 5.625, so the right edge is
  // 1080 - 5.625 = 1074.375, and the width of 200 becomes 112.5, so the left edge is 961.875.
  ExpectRect(button->worldRect(), 961.875f, 1858.125f, 1074.375f, 1914.375f);
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(button, Vector2(1074.375f, 1914.375f), local));
  EXPECT_NEAR(local.x, 0.0f, 1e-3f) << "the pivot is the top-right corner";
  EXPECT_NEAR(local.y, 0.0f, 1e-3f);
}

TEST_F(AnchorTest, PivotAndTransformMovesStayInStep) {
  RectTransform* r = DefaultControls::CreateRect(root(), "r", Vector2(100, 50));
  r->set_pivot(Vector2(0, 0));
  UISystem::Refresh();
  // The anchors stay at the canvas centre (540, 960). With the pivot at the lower-left corner, the
  // rect starts there and extends right and up.
  ExpectRect(r->worldRect(), 540, 960, 640, 1010);
  // A move through the Transform (a tween, say) is read back as an anchored position.
  r->transform()->set_localPosition(r->transform()->localPosition() + Vector3(7, -3, 0));
  // The anchored position is read before any refresh, so it must follow the transform without
  // waiting for one.
  EXPECT_NEAR(r->anchoredPosition().x, 7.0f, 1e-4f);
  EXPECT_NEAR(r->anchoredPosition().y, -3.0f, 1e-4f);
  UISystem::Refresh();
  ExpectRect(r->worldRect(), 547, 957, 647, 1007);
  r->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 300);
  EXPECT_NEAR(r->rect().width, 300.0f, 1e-4f);
}

TEST_F(AnchorTest, EdgeInsets) {
  struct Case {
    RectEdge edge;
    float x0, y0, x1, y1;
  };
  // Each case insets by 10 and sets a size of 80 along the edge's own axis, leaving the other axis
  // centred. For Right, 1080 - 10 = 1070 and 1070 - 80 = 990, while the height of 50 stays around
  // 960. For Top, the height changes from 50 to 80.
  for (const Case c : {Case{RectEdge::Left, 10, 935, 90, 985}, Case{RectEdge::Right, 990, 935, 1070, 985},
                       Case{RectEdge::Top, 500, 1830, 580, 1910}, Case{RectEdge::Bottom, 500, 10, 580, 90}}) {
    RectTransform* r = DefaultControls::CreateRect(root(), "r", Vector2(80, 50));
    r->SetInsetAndSizeFromParentEdge(c.edge, 10, 80);
    ExpectRect(r->worldRect(), c.x0, c.y0, c.x1, c.y1);
  }
}

class LayoutGroups : public UITest::UIFixture {
 protected:
  RectTransform* Container(float w, float h) {
    RectTransform* r = DefaultControls::CreateRect(root(), "Container", Vector2(w, h));
    // A top-left pivot keeps that corner fixed when the size changes, so a container grows right
    // and down.
    r->set_pivot(Vector2(0, 1));
    r->set_anchoredPosition(Vector2(0, 0));
    return r;
  }
  RectTransform* Item(RectTransform* parent, float prefW, float prefH, float flexW = -1) {
    // The 10 by 10 starting size matches none of the expected results, so an item the layout
    // failed to size is noticed.
    RectTransform* r = DefaultControls::CreateRect(parent->transform(), "Item", Vector2(10, 10));
    auto* e = r->gameObject()->AddComponent<LayoutElement>();
    e->preferredWidthValue = prefW;
    e->preferredHeightValue = prefH;
    // With the default of -1 an item claims no spare width, as b shows in the horizontal test.
    e->flexibleWidthValue = flexW;
    return r;
  }
  // Offset of a child's top-left from its parent's top-left, y down.
  static Vector2 TopLeft(RectTransform* child) {
    const Rect p = child->parentRectTransform()->worldRect();
    const Rect c = child->worldRect();
    // Subtracting the child's top from the parent's turns y downwards. These are screen units,
    // which equal layout units only because the fixture's canvas has a scale of 1.
    return Vector2(c.xMin() - p.xMin(), p.yMax() - c.yMax());
  }
};

TEST_F(LayoutGroups, VerticalStacksFromTheTopInsidePadding) {
  RectTransform* box = Container(400, 300);
  auto* v = box->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->padding = RectOffset{10, 10, 20, 20};
  v->spacing = 5;
  // Left on, this would share the spare height among the items and they would not keep their 50.
  v->childForceExpandHeight = false;
  RectTransform* items[3] = {Item(box, 100, 50), Item(box, 100, 50), Item(box, 100, 50)};
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(TopLeft(items[i]).x, 10.0f, 1e-3f);
    // Each step is the height of 50 plus the spacing of 5, after the top padding of 20.
    EXPECT_NEAR(TopLeft(items[i]).y, 20.0f + 55.0f * i, 1e-3f);
    EXPECT_NEAR(items[i]->rect().width, 380.0f, 1e-3f) << "width forced to expand";
    EXPECT_NEAR(items[i]->rect().height, 50.0f, 1e-3f);
  }
  EXPECT_NEAR(v->preferredHeight(), 40.0f + 150.0f + 10.0f, 1e-3f);
  v->childAlignment = TextAnchor::MiddleCenter;
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  // The content needs 200 of the 300, so half of the remainder goes above it: 20 + 50 = 70.
  EXPECT_NEAR(TopLeft(items[0]).y, 70.0f, 1e-3f) << "the 100 spare pixels split above and below";
}

TEST_F(LayoutGroups, HorizontalGivesSurplusToFlexibleChildren) {
  RectTransform* row = Container(500, 60);
  auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  h->spacing = 10;
  h->childForceExpandWidth = false;
  RectTransform* a = Item(row, 100, 40, 1);
  RectTransform* b = Item(row, 100, 40);
  LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  // The row has 500 - 200 preferred - 10 spacing = 290 to spare. Only a is flexible, so it gets
  // 100 + 290 = 390, and b starts 10 further on at 400.
  EXPECT_NEAR(a->rect().width, 390.0f, 1e-3f);
  EXPECT_NEAR(b->rect().width, 100.0f, 1e-3f);
  EXPECT_NEAR(TopLeft(b).x, 400.0f, 1e-3f);
  EXPECT_NEAR(b->rect().height, 60.0f, 1e-3f) << "height forced to expand";
  // Inactive children and those ignoring layout take no space.
  b->gameObject()->GetComponent<LayoutElement>()->ignoreLayout = true;
  LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  // The spacing goes together with the ignored child; otherwise a would end up 490 wide.
  EXPECT_NEAR(a->rect().width, 500.0f, 1e-3f);
}

TEST_F(LayoutGroups, GridFillsRowsOfWholeCells) {
  RectTransform* box = Container(330, 400);
  auto* g = box->gameObject()->AddComponent<GridLayoutGroup>();
  g->cellSize = Vector2(100, 50);
  g->spacing = Vector2(10, 10);
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(Item(box, -1, -1));
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  // Three columns need 3 * 100 + 2 * 10 = 320 and fit into 330, while four would need 430. Cell 4
  // is therefore in the second column of the second row, and cell 6 opens the third row.
  EXPECT_NEAR(TopLeft(cells[4]).x, 110.0f, 1e-3f);
  EXPECT_NEAR(TopLeft(cells[4]).y, 60.0f, 1e-3f);
  EXPECT_NEAR(TopLeft(cells[6]).x, 0.0f, 1e-3f);
  EXPECT_NEAR(TopLeft(cells[6]).y, 120.0f, 1e-3f);
  EXPECT_NEAR(cells[6]->rect().width, 100.0f, 1e-3f);
  // Seven cells make three rows: 3 * 50 + 2 * 10 = 170.
  EXPECT_NEAR(g->preferredHeight(), 170.0f, 1e-3f);
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 2;
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  // With two columns cell 4 opens the third row, at 2 * (50 + 10) = 120 down.
  EXPECT_NEAR(TopLeft(cells[4]).x, 0.0f, 1e-3f);
  EXPECT_NEAR(TopLeft(cells[4]).y, 120.0f, 1e-3f);
}

TEST_F(LayoutGroups, ContentSizeFitterFollowsChildrenAtOnceWhenForced) {
  RectTransform* list = Container(300, 10);
  auto* v = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->childForceExpandHeight = false;
  list->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 4; ++i) Item(list, 100, 40);
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  // Four items of 40 with no spacing or padding make 160, replacing the container's initial height
  // of 10.
  EXPECT_NEAR(list->rect().height, 160.0f, 1e-3f);
  Item(list, 100, 40);
  // Adding a child does not resize the list by itself. Code that needs the new height within the
  // same frame has to force the rebuild.
  EXPECT_NEAR(list->rect().height, 160.0f, 1e-3f) << "not yet rebuilt";
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_NEAR(list->rect().height, 200.0f, 1e-3f);
  // The per-frame pass does the same without being asked.
  Item(list, 100, 40);
  Step();
  EXPECT_NEAR(list->rect().height, 240.0f, 1e-3f);
}

TEST_F(LayoutGroups, TextReportsItsPreferredSize) {
  RectTransform* row = Container(600, 100);
  auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  // Without forced expansion each text keeps its preferred width, which the last check relies on.
  h->childForceExpandWidth = false;
  Text* shortText = DefaultControls::CreateText(row->transform(), "a", "Hi", 24);
  Text* longText = DefaultControls::CreateText(row->transform(), "b", "Hello there, crew", 24);
  LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  EXPECT_GT(shortText->rectTransform()->rect().width, 10.0f);
  // The strings have 17 and 2 characters. Comparing them by ratio avoids tying the test to exact
  // glyph widths.
  EXPECT_GT(longText->rectTransform()->rect().width, shortText->rectTransform()->rect().width * 3.0f);
  EXPECT_NEAR(longText->rectTransform()->rect().width, longText->preferredWidth(), 1e-3f);
}

}  // namespace
