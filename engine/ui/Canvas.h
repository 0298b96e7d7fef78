#pragma once
// A screen-space overlay canvas: its rectangle is the screen divided by `scaleFactor`, and its
// world space is screen pixels (origin bottom-left), so everything below it draws and hit-tests
// in pixels. A canvas below another one belongs to it unless it overrides the sorting; sorted
// canvases draw (and take the pointer) by `sortingOrder`, higher on top.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace Engine {

class RectTransform;

class Canvas final : public Behaviour {
 public:
  RectTransform* rectTransform() const;

  int sortingOrder() const { return sortingOrder_; }
  void set_sortingOrder(int value) { sortingOrder_ = value; }
  bool overrideSorting() const { return overrideSorting_; }
  void set_overrideSorting(bool value) { overrideSorting_ = value; }
  // Canvas units per screen pixel inverse: a root canvas is screen / scaleFactor units big.
  float scaleFactor() const { return scaleFactor_; }
  void set_scaleFactor(float value);  // values <= 0 are refused

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // The sorting order that applies to graphics below this canvas.
  int renderOrder() const;

  // Root canvases that are enabled in an active hierarchy, in enable order.
  static const std::vector<Canvas*>& roots();
  // Sizes a root canvas to the screen (its scaler first) and refreshes its rectangles.
  void UpdateRoot(int screenWidth, int screenHeight);

 protected:
  void Awake() override;
  void OnComponentEnabled() override;
  void OnComponentDisabled() override;

 private:
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1.0f;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Chooses the canvas's scaleFactor. With ScaleWithScreenSize the factor blends, on a log scale,
// between screen width / reference width (match 0) and screen height / reference height (match 1).
class CanvasScaler final : public Behaviour {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;  // ConstantPixelSize
  Vector2 referenceResolution{800.0f, 600.0f};
  float matchWidthOrHeight = 0.0f;

  // The factor for a screen of this size.
  float ComputeScaleFactor(int screenWidth, int screenHeight) const;
};

// Alpha, interactivity and hit-testing for everything below; nested groups multiply alpha and
// AND the switches, unless a group ignores the ones above it.
class CanvasGroup final : public Behaviour {
 public:
  float alpha() const { return alpha_; }
  void set_alpha(float value);  // clamped to [0, 1]
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  struct Effect {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  // What the groups on `go` and above it (enabled ones) add up to.
  static Effect Resolve(const GameObject* go);

 private:
  float alpha_ = 1.0f;
};

// Clips the graphics below to this rectangle, for drawing and for hit tests (scroll viewports).
class RectMask2D final : public Behaviour {};

}  // namespace Engine
