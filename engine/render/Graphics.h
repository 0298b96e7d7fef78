#pragma once
// The frame's rendering: every enabled camera (render-texture cameras first, then by depth),
// then the screen overlay, then a screenshot if one is due, then the swap.
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace Engine {

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int cameras = 0;
  int visibleRenderers = 0;
  int culledRenderers = 0;
  int overlayBatches = 0;
};

class Graphics {
 public:
  // Uses GL when a context is current, else the null device (headless).
  static bool Initialize();
  static void Shutdown();
  static bool initialized();
  static bool isNull();  // true headless: nothing is drawn, everything else behaves

  // Renders all cameras and the overlay. With present, swaps the window afterwards;
  // tests pass false and read the pixels back.
  static void RenderFrame(bool present = true);
  static const RenderStats& lastFrameStats();
  static int renderedFrameCount();

  // The screen's back buffer as last rendered (rows bottom to top). False when headless.
  [[nodiscard]] static bool ReadScreenPixels(std::vector<Color32>& out, int& width, int& height);
  // Writes the frame numbered `frame` (1 = the first rendered frame) to a PNG file.
  static void RequestScreenshot(const std::string& path, int frame);
  // Writes the current back buffer now (call after RenderFrame(false)).
  static bool SaveScreenshot(const std::string& path);
};

// Rows bottom to top, as GL reads them; the file is written top to bottom.
bool WritePng(const std::string& path, const std::vector<Color32>& pixels, int width, int height);

}  // namespace Engine
