/*
 * Keeps the sizes a container reports to its own layout, and declares the row, column and grid
 * containers built on it. The base class stores a child list and minimum, preferred and flexible
 * totals for two axes, index 0 for width and index 1 for height. The size getters answer from
 * those totals, which stay zero until a calculation stores something. Each concrete group
 * overrides one calculate step and one set step per axis.
 */
#pragma once
// Layout groups place their active children (those not ignoring layout) in a row, a column or
// a grid, inside padding, with spacing and an alignment for the leftover space.
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/ui/Layout.h"

namespace Engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  // The amount padding takes from the width: left 10 and right 5 give 15. vertical() is the same
  // for the height.
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
 public:
  static constexpr std::size_t kMaxChildren = 1024;

  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void CalculateLayoutInputHorizontal() override;
  // These getters only read the stored totals and measure nothing, so they are as current as the
  // last calculation.
  float minWidth() const override { return total_[0].min; }
  float preferredWidth() const override { return total_[0].preferred; }
  float flexibleWidth() const override { return total_[0].flexible; }
  float minHeight() const override { return total_[1].min; }
  float preferredHeight() const override { return total_[1].preferred; }
  float flexibleHeight() const override { return total_[1].flexible; }

 protected:
  RectTransform* rectTransform() const;
  // Returns the group's own list by reference, so iterators taken from it do not survive a change
  // to the list.
  const std::vector<RectTransform*>& rectChildren() const { return children_; }
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos);
  float totalMin(int axis) const { return total_[axis].min; }
  float totalPreferred(int axis) const { return total_[axis].preferred; }
  float totalFlexible(int axis) const { return total_[axis].flexible; }

 private:
  struct Totals {
    float min = 0, preferred = 0, flexible = 0;
  };
  // Private, so derived groups write through SetLayoutInputForAxis and read through the total
  // accessors.
  Totals total_[2];
  std::vector<RectTransform*> children_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;

 protected:
  // The axis being worked on is passed apart from the direction the children run in, so one
  // routine can be asked about the running axis and the one across it.
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min, float& preferred,
                     float& flexible) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class GridLayoutGroup final : public LayoutGroup {
 public:
  // The values work as two bits: 1 is set for the right corners and 2 for the lower ones, so
  // LowerRight is 1 + 2 = 3. Renumbering would break that pattern.
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  // The values match the axis indices of the totals, 0 horizontal and 1 vertical.
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing{0.0f};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  void SetCellsAlongAxis(int axis);
};

}  // namespace Engine
