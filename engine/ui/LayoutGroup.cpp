/*
 * Arranges child rectangles in a row, a column or a grid. The horizontal input pass collects the
 * children and the later passes reuse that list, so it must run first. Input passes store minimum,
 * preferred and flexible totals for each axis; layout passes compare them with the group's actual
 * size and place the children. Rows and columns share CalcAlongAxis and SetChildrenAlongAxis,
 * which sum sizes along the group's direction and take the largest across it. The grid gives every
 * child cellSize and positions both axes in the vertical pass.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/UINodeCache.h"

namespace Engine {

RectTransform* LayoutGroup::rectTransform() const {
  return RectTransform::Of(gameObject());
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  // The list is rebuilt here and in no other pass, so a child added or removed later is noticed at
  // the next horizontal input pass.
  children_.clear();
  Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    GameObject* child = t->GetChild(i)->gameObject();
    if (!child->activeInHierarchy()) continue;
    RectTransform* rt = UINodeCache::Get(child).rect;
    // Inactive children, those without a RectTransform and those that ignore layout take no space
    // and are never moved by the group.
    if (rt == nullptr || LayoutUtility::IgnoresLayout(rt)) continue;
    if (children_.size() >= kMaxChildren) {
      Debug::LogWarning("LayoutGroup: too many children; the rest are not laid out", this);
      break;
    }
    children_.push_back(rt);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  total_[axis].min = min;
  total_[axis].preferred = preferred;
  total_[axis].flexible = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  // The value is read as a cell in rows of three: 5 gives column 2 and row 1, so 1.0 horizontally
  // and 0.5 vertically.
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required =
      requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const float available = rectTransform()->rect().size()[axis];
  // With a width of 200, padding of 10 on each side, 100 required and centre alignment, the
  // surplus is 80 and the start 10 + 40 = 50. If the content is too large the surplus is negative,
  // and centred content sticks out on both sides.
  const float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  // Positions are measured from the left or the top edge, so larger vertical values lie further
  // down.
  child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
  // Sets the position alone, for children whose size the group does not control.
  child->SetInsetFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, pos);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool control, bool expand,
                                                    float& min, float& preferred, float& flexible) const {
  if (!control) {
    // A child the group does not control counts with its own sizeDelta as both minimum and
    // preferred size, so it is never asked to shrink.
    min = child->sizeDelta()[axis];
    preferred = min;
    flexible = 0.0f;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Forced expansion gives each child a share of at least 1. For an uncontrolled child this widens
  // its cell while its own size stays the same.
  if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
  // True when the axis runs across the group's direction: the width of a column or the height of a
  // row.
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, control, expand, min, preferred, flexible);
    if (alongOtherAxis) {
      // Across the group the children lie side by side, so the largest one decides. Padding is
      // added to each candidate because the total already starts with it.
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  if (!alongOtherAxis && !children.empty()) {
    // The loop added a gap after every child, and the last one has none. Three children of 20 with
    // spacing 5 and padding 10 give 10 + 75 - 5 = 80.
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  // std::max keeps the preferred total from falling below the minimum, which the interpolation in
  // SetChildrenAlongAxis expects.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const float size = rectTransform()->rect().size()[axis];
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float alignmentOnAxis = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  if (alongOtherAxis) {
    const float innerSize = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    for (RectTransform* child : children) {
      float min, preferred, flexible;
      GetChildSizes(child, axis, control, expand, min, preferred, flexible);
      // With an inner size of 180, a minimum of 20 and a preferred size of 50, a rigid child gets
      // 50 and a flexible one 180. The inner std::max keeps the upper bound from dropping below
      // the lower one, as std::clamp requires.
      const float required = std::clamp(innerSize, min, std::max(min, flexible > 0.0f ? size : preferred));
      const float start = GetStartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        // Places the child inside its cell by the alignment: a child of 60 in a cell of 100,
        // centred, moves by 20.
        const float offsetInCell = (required - child->sizeDelta()[axis]) * alignmentOnAxis;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float itemFlexibleMultiplier = 0.0f;
  const float surplus = size - totalPreferred(axis);
  if (surplus > 0.0f) {
    if (totalFlexible(axis) == 0.0f) {
      // Nobody takes the surplus, so the whole run of children is aligned instead. Padding is
      // subtracted because GetStartOffset adds it again.
      pos = GetStartOffset(
          axis, totalPreferred(axis) - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical()));
    } else {
      // With a size of 300, a preferred total of 240 and a flexible total of 3, each unit is worth
      // 20, so a child with flexible 2 grows by 40.
      itemFlexibleMultiplier = surplus / totalFlexible(axis);
    }
  }
  float minMaxLerp = 0.0f;
  // The test avoids a division by zero when the totals are equal. Otherwise, totals of 100 and 200
  // in a size of 150 give 0.5, and a child between 20 and 60 gets 40. Below the minimum the factor
  // stays 0, so children keep their minimum sizes and overflow.
  if (totalMin(axis) != totalPreferred(axis))
    minMaxLerp = std::clamp((size - totalMin(axis)) / (totalPreferred(axis) - totalMin(axis)), 0.0f, 1.0f);
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, control, expand, min, preferred, flexible);
    float childSize = min + (preferred - min) * minMaxLerp;
    childSize += flexible * itemFlexibleMultiplier;
    if (control) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignmentOnAxis;
      SetChildAlongAxis(child, axis, pos + offsetInCell);
    }
    // Advances by the cell, not by the child's own size, so uncontrolled children keep even
    // spacing.
    pos += childSize + spacing;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // Collects the children first, because CalcAlongAxis sums over that list.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
  CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
  SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
  SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  // As in the horizontal group, the child list must exist before the widths are combined.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
  CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal() {
  SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical() {
  SetChildrenAlongAxis(1, true);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int n = static_cast<int>(rectChildren().size());
  int minColumns = 0, preferredColumns = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = std::max(1, constraintCount);
  } else if (constraint == Constraint::FixedRowCount) {
    // Seven children in three fixed rows need ceil(7 / 3) = 3 columns.
    minColumns = preferredColumns = static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, constraintCount))));
  } else {
    minColumns = 1;
    // Aims for a roughly square grid, so seven children prefer three columns, while one column
    // remains the minimum.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  }
  const float pad = static_cast<float>(padding.horizontal());
  // One gap fewer than columns: padding 10, cells of 50, spacing 5 and three columns give 10 + 165
  // - 5 = 170. The -1 states no flexible opinion.
  SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * minColumns - spacing.x,
                        pad + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int n = static_cast<int>(rectChildren().size());
  int minRows = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, constraintCount)) - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = std::max(1, constraintCount);
  } else {
    // The width is final by now because the horizontal layout pass has run, so the number of rows
    // can depend on it.
    const float width = rectTransform()->rect().width;
    const int cellsX = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                               (cellSize.x + spacing.x))));
    minRows = static_cast<int>(std::ceil(n / static_cast<float>(cellsX)));
  }
  const float h = static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * minRows - spacing.y;
  // Minimum and preferred height are the same, since the row count is settled and cells do not
  // shrink.
  SetLayoutInputForAxis(h, h, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
  SetCellsAlongAxis(0);
}
void GridLayoutGroup::SetLayoutVertical() {
  SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto& children = rectChildren();
  const int n = static_cast<int>(children.size());
  if (axis == 0) {
    // Sizes first; positions once the vertical pass knows the rows.
    for (RectTransform* c : children) {
      // Both anchors go to the parent's top left corner, so the size no longer stretches with the
      // parent.
      c->set_anchorMin(Vector2(0.0f, 1.0f));
      c->set_anchorMax(Vector2(0.0f, 1.0f));
      c->set_sizeDelta(cellSize);
    }
    return;
  }
  const Rect r = rectTransform()->rect();
  int cellsX = 1, cellsY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = std::max(1, constraintCount);
    // The small subtraction keeps a quotient that rounding left just above a whole number from
    // adding an empty row.
    cellsY = static_cast<int>(std::ceil(n / static_cast<float>(cellsX) - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = std::max(1, constraintCount);
    cellsX = static_cast<int>(std::ceil(n / static_cast<float>(cellsY) - 0.001f));
  } else {
    // Spacing is added to the width because the last column needs no gap: (170 - 10 + 5) / 55 fits
    // three columns, with 0.001 absorbing rounding error. A step of zero or less would break the
    // division, so the count is then made huge and the clamps below cut it to the number of
    // children.
    cellsX = cellSize.x + spacing.x <= 0.0f
                 ? 1000000
                 : std::max(1, static_cast<int>(std::floor((r.width - padding.horizontal() + spacing.x + 0.001f) /
                                                           (cellSize.x + spacing.x))));
    cellsY = cellSize.y + spacing.y <= 0.0f
                 ? 1000000
                 : std::max(1, static_cast<int>(std::floor((r.height - padding.vertical() + spacing.y + 0.001f) /
                                                           (cellSize.y + spacing.y))));
  }
  // The corner is read as two flags: the remainder mirrors the columns and the quotient mirrors
  // the rows.
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  int perMain, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    // perMain is how many cells fill one line before wrapping, while the actual counts cover only
    // cells in use, so a part-filled grid is aligned by its content. Five children in three
    // columns with room for two rows use 3 by 2.
    perMain = std::max(1, cellsX);
    actualX = std::clamp(cellsX, 1, std::max(1, n));
    actualY = std::clamp(cellsY, 1, std::max(1, static_cast<int>(std::ceil(n / static_cast<float>(perMain)))));
  } else {
    perMain = std::max(1, cellsY);
    actualY = std::clamp(cellsY, 1, std::max(1, n));
    actualX = std::clamp(cellsX, 1, std::max(1, static_cast<int>(std::ceil(n / static_cast<float>(perMain)))));
  }
  // Padding is left out here because GetStartOffset adds it.
  const Vector2 required(actualX * cellSize.x + (actualX - 1) * spacing.x,
                         actualY * cellSize.y + (actualY - 1) * spacing.y);
  const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < n; ++i) {
    int x, y;
    if (startAxis == Axis::Horizontal) {
      x = i % perMain;
      y = i / perMain;
    } else {
      x = i / perMain;
      y = i % perMain;
    }
    // Mirroring happens within the used cells: in three columns, child 3 falls in column 0 and
    // moves to column 2.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    // The horizontal position is also set in this vertical pass, since the column of a child can
    // depend on the number of rows.
    SetChildAlongAxis(children[static_cast<std::size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
    SetChildAlongAxis(children[static_cast<std::size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
  }
}

}  // namespace Engine
