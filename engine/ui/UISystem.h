#pragma once
// The per-frame UI pass: sizes root canvases to the screen, rebuilds their layouts, and lists
// every drawn graphic in draw order (canvas sorting order, then hierarchy order) with what the
// canvas groups and masks above it add up to. Hit tests and drawing both read that list.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Rect.h"

namespace Engine {

class Canvas;
class Graphic;

struct UIElement {
  // A handle: the list lives until the next pass, and game code may ray-cast after a destroy.
  Ref<Graphic> graphic;
  Canvas* canvas = nullptr;  // the sorting canvas it belongs to
  int sortingOrder = 0;
  int depth = 0;  // hierarchy order over all canvases
  float alpha = 1.0f;
  bool blocksRaycasts = true;
  bool clipped = false;
  Rect clip;  // screen pixels, when clipped
};

class UISystem {
 public:
  static constexpr std::size_t kMaxElements = 8192;

  // Screen size used by root canvases; follows the platform's screen unless overridden.
  static void SetScreenSizeOverride(int width, int height);  // 0, 0: back to the platform
  static void ScreenSize(int& width, int& height);

  // Sizes root canvases, rebuilds layouts, lists elements. Cheap to call twice in a frame.
  static void Refresh();
  // The list from the last Refresh, back to front.
  static const std::vector<UIElement>& elements();
  // Submits every element to the overlay (no-op without a renderer).
  static void Draw();
  // True when a renderer draws frames (a GL device is up).
  static bool drawing();
  // Forgets the lists and the override (engine shutdown).
  static void Reset();
};

}  // namespace Engine
