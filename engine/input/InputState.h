/*
 * Key state sits in arrays indexed by key code, while touches, axes and buttons are fixed tables
 * whose counts say how many leading entries are in use.
 */
#pragma once
// Engine-internal: the input module's state, shared by its translation units.
#include <string>

#include "engine/input/Input.h"

namespace Engine {

struct AxisState {
  AxisConfig config;
  float value = 0.0f;
};

struct InputState {
  bool held[kKeyCodeCount] = {};
  bool down[kKeyCodeCount] = {};
  bool up[kKeyCodeCount] = {};
  Vector2 mouse{0.0f};
  // Baseline for the mouse pointer's delta, saved by BeginFrame.
  Vector2 mouseAtFrameStart{0.0f};
  Vector2 scroll{0.0f};
  Touch touches[Input::kMaxTouches];
  int touchCount = 0;
  std::string text;
  bool ime = false;
  AxisState axes[Input::kMaxAxes];
  int axisCount = 0;
  ButtonConfig buttons[Input::kMaxButtons];
  int buttonCount = 0;
  bool bindingsReady = false;
};

InputState& InputStateRef();

}  // namespace Engine
