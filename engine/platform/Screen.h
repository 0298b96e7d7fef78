#pragma once
#include "engine/core/Event.h"

namespace Engine {

enum class ScreenOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4
};

// The screen is the window's drawable area in pixels (or the --size given when headless).
// Its orientation follows its shape: taller than wide is portrait.
class Screen {
 public:
  static int width();
  static int height();
  static float dpi();  // 96 when unknown
  static ScreenOrientation orientation();
  static bool fullScreen();
  static void set_fullScreen(bool value);
  // Resizes the window (or the headless screen). Sizes below 16 pixels are refused.
  static void SetResolution(int width, int height, bool fullscreen);

  // Raised after the size changes, with the new width and height.
  static Event<int, int> resized;

  // Platform side: records a new size (drawable pixels) and raises `resized` when it differs.
  static void SetSizeFromPlatform(int width, int height);
  static void SetDpiFromPlatform(float dpi);
  static void SetFullScreenFromPlatform(bool value);
  static void Reset(int width, int height);
};

}  // namespace Engine
