#pragma once
// Hardware input as the game reads it: keys, pointers (mouse and touch), named axes and
// buttons, and the text typed this frame. Per-frame flags ("down", "up") hold for the frame
// in which the event was pumped. Everything here reads fixed arrays: no allocation per frame.
#include <string>
#include <string_view>

#include "engine/core/Types.h"
#include "engine/input/KeyCode.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0.0f};       // screen pixels, origin bottom-left
  Vector2 deltaPosition{0.0f};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

// One pointer as the UI sees it: each touch, or the mouse (id -1) when no finger is down.
struct Pointer {
  int id = -1;
  Vector2 position{0.0f};
  Vector2 delta{0.0f};  // since the previous frame
  bool down = false;    // pressed this frame
  bool held = false;    // pressed now
  bool up = false;      // released this frame
};

// A named axis driven by keys, with the usual smoothing: moves toward the pressed
// direction at `sensitivity` units/s, back to 0 at `gravity` units/s, and with `snap` jumps
// to 0 when the opposite direction is pressed.
struct AxisConfig {
  std::string name;
  KeyCode negative[3] = {KeyCode::None, KeyCode::None, KeyCode::None};
  KeyCode positive[3] = {KeyCode::None, KeyCode::None, KeyCode::None};
  float gravity = 3.0f;
  float sensitivity = 3.0f;
  float dead = 0.001f;
  bool snap = true;
};

struct ButtonConfig {
  std::string name;
  KeyCode keys[3] = {KeyCode::None, KeyCode::None, KeyCode::None};
};

class Input {
 public:
  static constexpr int kMaxTouches = 10;
  static constexpr int kMaxAxes = 32;
  static constexpr int kMaxButtons = 32;
  static constexpr std::size_t kMaxInputString = 256;

  // Keys.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();

  // Mouse (also fed by touch, so a tap reads as button 0).
  static Vector3 mousePosition();  // pixels, origin bottom-left, z = 0
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mouseScrollDelta();
  static bool mousePresent();

  // Touch.
  static int touchCount();
  static Touch GetTouch(int index);  // index out of range: a default touch, logged
  static bool touchSupported();

  // Pointers: the touches when there are any (SDL also reports them as the mouse, which
  // would count them twice), otherwise the mouse.
  static int pointerCount();
  static Pointer GetPointer(int index);  // out of range: a default pointer

  // Named axes and buttons (see docs/input.md for the defaults). Unknown names read 0 / false.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static bool HasAxis(std::string_view name);
  static bool HasButton(std::string_view name);

  // Configuration: replaces an entry of the same name, or adds one (bounded, logged when full).
  static bool ConfigureAxis(const AxisConfig& axis);
  static bool ConfigureButton(const ButtonConfig& button);
  static void RestoreDefaultBindings();

  // UTF-8 text typed this frame (for input fields); bounded to kMaxInputString bytes.
  static const std::string& inputString();
  // Soft keyboard / IME: the platform starts text input when a field asks for it.
  static void set_imeActive(bool value);
  static bool imeActive();

  // Feeding: the SDL pump, the input script and tests all go through these.
  static void FeedKey(KeyCode key, bool down);
  static void FeedMouseButton(int button, bool down);
  static void FeedMousePosition(const Vector2& position);
  static void FeedScroll(const Vector2& delta);
  static void FeedTouch(int fingerId, TouchPhase phase, const Vector2& position);
  static void FeedText(std::string_view utf8);

  // Frame driving: BeginFrame clears the per-frame flags before the events are pumped;
  // UpdateAxes then moves the smoothed axes by dt seconds.
  static void BeginFrame();
  static void UpdateAxes(float dt);
  // Forgets every key, pointer and binding change.
  static void Reset();
};

}  // namespace Engine
