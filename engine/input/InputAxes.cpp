/*
 * Resolves named axes and buttons to keys and gives the axes their smoothed values. Lookups go
 * through the local S(), which installs the default bindings on first need. UpdateAxes samples the
 * held keys and moves each stored value towards the result; GetAxis returns that stored value,
 * while GetAxisRaw works from the keys at the moment of the call.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"

namespace Engine {
namespace {

InputState& S() {
  InputState& s = InputStateRef();
  if (!s.bindingsReady) Input::RestoreDefaultBindings();
  return s;
}

// Linear search by exact name. The pointer refers to a slot in the fixed table, so it stays valid,
// but the slot may be given to another axis once the bindings are restored.
AxisState* FindAxis(std::string_view name) {
  InputState& s = S();
  for (int i = 0; i < s.axisCount; ++i)
    if (s.axes[i].config.name == name) return &s.axes[i];
  return nullptr;
}

const ButtonConfig* FindButton(std::string_view name) {
  InputState& s = S();
  for (int i = 0; i < s.buttonCount; ++i)
    if (s.buttons[i].name == name) return &s.buttons[i];
  return nullptr;
}

// Each side counts once however many of its keys are held, so the result is -1, 0 or 1. D with
// RightArrow gives 1; A with D cancels to 0.
float RawOf(const AxisConfig& a) {
  float v = 0.0f;
  for (KeyCode k : a.positive)
    if (k != KeyCode::None && Input::GetKey(k)) {
      v += 1.0f;
      break;
    }
  for (KeyCode k : a.negative)
    if (k != KeyCode::None && Input::GetKey(k)) {
      v -= 1.0f;
      break;
    }
  return v;
}

template <class F>
bool AnyKey(const ButtonConfig* b, F test) {
  // An unknown button name arrives here as null and reads as not pressed.
  if (b == nullptr) return false;
  for (KeyCode k : b->keys)
    if (k != KeyCode::None && test(k)) return true;
  return false;
}

AxisConfig MakeAxis(const char* name, KeyCode neg0, KeyCode neg1, KeyCode pos0, KeyCode pos1) {
  AxisConfig a;
  a.name = name;
  a.negative[0] = neg0;
  a.negative[1] = neg1;
  a.positive[0] = pos0;
  a.positive[1] = pos1;
  return a;
}

ButtonConfig MakeButton(const char* name, KeyCode k0, KeyCode k1 = KeyCode::None) {
  ButtonConfig b;
  b.name = name;
  b.keys[0] = k0;
  b.keys[1] = k1;
  return b;
}

}  // namespace

float Input::GetAxis(std::string_view name) {
  const AxisState* a = FindAxis(name);
  return a != nullptr ? a->value : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
  const AxisState* a = FindAxis(name);
  return a != nullptr ? RawOf(a->config) : 0.0f;
}

bool Input::GetButton(std::string_view name) {
  return AnyKey(FindButton(name), [](KeyCode k) { return GetKey(k); });
}
// The edge of any bound key counts, so pressing Space while E is already held reports "Use" as
// down again.
bool Input::GetButtonDown(std::string_view name) {
  return AnyKey(FindButton(name), [](KeyCode k) { return GetKeyDown(k); });
}
bool Input::GetButtonUp(std::string_view name) {
  return AnyKey(FindButton(name), [](KeyCode k) { return GetKeyUp(k); });
}
bool Input::HasAxis(std::string_view name) {
  return FindAxis(name) != nullptr;
}
bool Input::HasButton(std::string_view name) {
  return FindButton(name) != nullptr;
}

bool Input::ConfigureAxis(const AxisConfig& axis) {
  if (axis.name.empty()) {
    Debug::LogError("Input.ConfigureAxis: empty name");
    return false;
  }
  if (AxisState* a = FindAxis(axis.name)) {
    // Only the configuration is replaced; the current value stays, so smoothing carries on from
    // where it was.
    a->config = axis;
    return true;
  }
  InputState& s = S();
  if (s.axisCount >= kMaxAxes) {
    Debug::LogError("Input.ConfigureAxis: too many axes");
    return false;
  }
  s.axes[s.axisCount].config = axis;
  // The slot may still hold a value from before RestoreDefaultBindings set the count to 0.
  s.axes[s.axisCount].value = 0.0f;
  ++s.axisCount;
  return true;
}

bool Input::ConfigureButton(const ButtonConfig& button) {
  if (button.name.empty()) {
    Debug::LogError("Input.ConfigureButton: empty name");
    return false;
  }
  InputState& s = S();
  for (int i = 0; i < s.buttonCount; ++i)
    if (s.buttons[i].name == button.name) {
      s.buttons[i] = button;
      return true;
    }
  if (s.buttonCount >= kMaxButtons) {
    Debug::LogError("Input.ConfigureButton: too many buttons");
    return false;
  }
  s.buttons[s.buttonCount++] = button;
  return true;
}

void Input::RestoreDefaultBindings() {
  // Takes the state directly, because S() would call back into this method. The flag is set before
  // the Configure calls for the same reason: they use S() too and would otherwise recurse without
  // end.
  InputState& s = InputStateRef();
  s.bindingsReady = true;
  s.axisCount = 0;
  s.buttonCount = 0;
  ConfigureAxis(MakeAxis("Horizontal", KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow));
  ConfigureAxis(MakeAxis("Vertical", KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow));
  ConfigureButton(MakeButton("Use", KeyCode::E, KeyCode::Space));
  ConfigureButton(MakeButton("Report", KeyCode::R));
  ConfigureButton(MakeButton("Attack", KeyCode::Q));
  ConfigureButton(MakeButton("Sabotage", KeyCode::F));
  ConfigureButton(MakeButton("Submit", KeyCode::Return, KeyCode::KeypadEnter));
  ConfigureButton(MakeButton("Cancel", KeyCode::Escape));
  ConfigureButton(MakeButton("Fire1", KeyCode::Mouse0, KeyCode::LeftControl));
}

void Input::UpdateAxes(float dt) {
  if (dt < 0.0f) dt = 0.0f;
  InputState& s = S();
  for (int i = 0; i < s.axisCount; ++i) {
    AxisState& a = s.axes[i];
    const float target = RawOf(a.config);
    float v = a.value;
    if (target != 0.0f) {
      // A negative product means the value lies on the opposite side. From -0.6 towards 1 with
      // sensitivity 3 and dt 0.1, snap restarts at 0 and gives 0.3; without it the value would be
      // -0.3.
      if (a.config.snap && v * target < 0.0f) v = 0.0f;
      const float step = a.config.sensitivity * dt;
      // The clamp stops at the target: 0.9 plus a step of 0.3 gives 1, not 1.2.
      v = target > v ? std::fmin(v + step, target) : std::fmax(v - step, target);
    } else {
      const float step = a.config.gravity * dt;
      // Falls back from either side and stops at 0, so a large step cannot swing past it.
      v = v > 0.0f ? std::fmax(v - step, 0.0f) : std::fmin(v + step, 0.0f);
    }
    if (std::fabs(v) < a.config.dead) v = 0.0f;
    a.value = v;
  }
}

}  // namespace Engine
