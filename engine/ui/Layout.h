#pragma once
// Automatic layout. Elements report minimum, preferred and flexible sizes (ILayoutElement);
// controllers set sizes and positions of themselves or their children (ILayoutController).
// A rebuild runs in four passes over a subtree: horizontal sizes bottom-up, horizontal layout
// top-down, then the same vertically, so heights can depend on widths (wrapped text).
// Canvases rebuild every frame before events and before drawing; ForceRebuildLayoutImmediate
// does it at once for code that reads sizes right after changing content.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  // Negative values mean "no opinion".
  virtual float minWidth() const { return -1.0f; }
  virtual float preferredWidth() const { return -1.0f; }
  virtual float flexibleWidth() const { return -1.0f; }
  virtual float minHeight() const { return -1.0f; }
  virtual float preferredHeight() const { return -1.0f; }
  virtual float flexibleHeight() const { return -1.0f; }
  virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
  // Controllers of their own rectangle run before those of their children.
  virtual bool isSelfController() const { return false; }
};

// Overrides the sizes the other elements on its object report.
class LayoutElement final : public Behaviour, public ILayoutElement {
 public:
  bool ignoreLayout = false;
  float minWidthValue = -1.0f, minHeightValue = -1.0f;
  float preferredWidthValue = -1.0f, preferredHeightValue = -1.0f;
  float flexibleWidthValue = -1.0f, flexibleHeightValue = -1.0f;
  int priority = 1;

  float minWidth() const override { return minWidthValue; }
  float preferredWidth() const override { return preferredWidthValue; }
  float flexibleWidth() const override { return flexibleWidthValue; }
  float minHeight() const override { return minHeightValue; }
  float preferredHeight() const override { return preferredHeightValue; }
  float flexibleHeight() const override { return flexibleHeightValue; }
  int layoutPriority() const override { return priority; }
};

namespace LayoutUtility {
// Highest-priority opinion among the enabled layout elements of the object (0 without one);
// the preferred size is never below the minimum.
float GetMinSize(const RectTransform* rect, int axis);
float GetPreferredSize(const RectTransform* rect, int axis);
float GetFlexibleSize(const RectTransform* rect, int axis);
bool IgnoresLayout(const RectTransform* rect);
}  // namespace LayoutUtility

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Sizes its own rectangle to what its layout elements (a group, a text) ask for.
class ContentSizeFitter final : public Behaviour, public ILayoutController {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  bool isSelfController() const override { return true; }
};

class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace Engine
