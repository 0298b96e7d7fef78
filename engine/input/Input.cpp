/*
 * Keeps one shared record of keys, mouse, touches and typed text, which the Feed methods write as
 * events arrive and the getters read back. BeginFrame opens a frame by clearing the edge flags,
 * scroll and text, so it has to run before that frame's events are fed. Mouse buttons are stored
 * as keys, so both share one path for held state and edges.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"

namespace Engine {

// Built on the first call, so the state is ready whichever translation unit asks first.
InputState& InputStateRef() {
  static InputState state;
  return state;
}

namespace {
InputState& S() {
  return InputStateRef();
}
// Turns a key into an array index. Values outside 1..kKeyCodeCount - 1 collapse to 0, which means
// "no key", so callers test for 0 before indexing.
int K(KeyCode key) {
  const int i = static_cast<int>(key);
  return i > 0 && i < kKeyCodeCount ? i : 0;
}
KeyCode MouseKey(int button) {
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}
}  // namespace

bool Input::GetKey(KeyCode key) {
  return K(key) != 0 && S().held[K(key)];
}
bool Input::GetKeyDown(KeyCode key) {
  return K(key) != 0 && S().down[K(key)];
}
bool Input::GetKeyUp(KeyCode key) {
  return K(key) != 0 && S().up[K(key)];
}
bool Input::anyKey() {
  for (int i = 1; i < kKeyCodeCount; ++i)
    if (S().held[i]) return true;
  return false;
}
bool Input::anyKeyDown() {
  for (int i = 1; i < kKeyCodeCount; ++i)
    if (S().down[i]) return true;
  return false;
}

Vector3 Input::mousePosition() {
  return Vector3(S().mouse, 0.0f);
}
// Only buttons 0 to 2 exist; a larger number would otherwise read whichever key code follows the
// mouse buttons.
bool Input::GetMouseButton(int button) {
  return button >= 0 && button < 3 && GetKey(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
  return button >= 0 && button < 3 && GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
  return button >= 0 && button < 3 && GetKeyUp(MouseKey(button));
}
Vector2 Input::mouseScrollDelta() {
  return S().scroll;
}
bool Input::mousePresent() {
  return true;
}

int Input::touchCount() {
  return S().touchCount;
}
Touch Input::GetTouch(int index) {
  if (index < 0 || index >= S().touchCount) {
    Debug::LogError("Input.GetTouch: index out of bounds");
    return Touch{};
  }
  return S().touches[index];
}
// Never 0: without touches the mouse still counts as one pointer.
int Input::pointerCount() {
  return S().touchCount > 0 ? S().touchCount : 1;
}

Pointer Input::GetPointer(int index) {
  const InputState& s = S();
  Pointer p;
  if (s.touchCount > 0) {
    if (index < 0 || index >= s.touchCount) return p;
    const Touch& t = s.touches[index];
    p.id = t.fingerId;
    p.position = t.position;
    p.delta = t.deltaPosition;
    p.down = t.phase == TouchPhase::Began;
    // An ended touch stays listed until the next BeginFrame, so its release is visible for exactly
    // one frame.
    p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    p.held = !p.up;
    return p;
  }
  if (index != 0) return p;
  p.position = s.mouse;
  // Measured from the position BeginFrame saved, so several motion events in one frame add up to
  // one delta.
  p.delta = s.mouse - s.mouseAtFrameStart;
  p.down = GetMouseButtonDown(0);
  p.held = GetMouseButton(0);
  p.up = GetMouseButtonUp(0);
  return p;
}

bool Input::touchSupported() {
  return SDL_GetNumTouchDevices() > 0;
}

const std::string& Input::inputString() {
  return S().text;
}
void Input::set_imeActive(bool value) {
  S().ime = value;
  // The flag is kept even when SDL video is not running, so imeActive still answers in headless
  // runs.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    if (value) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
}
bool Input::imeActive() {
  return S().ime;
}

// Edges are set only when the held state changes, so a second "down" for a held key adds nothing.
// A press and release within one frame leaves down and up both set and held false, so a quick tap
// still shows.
void Input::FeedKey(KeyCode key, bool down) {
  const int i = K(key);
  if (i == 0) return;
  InputState& s = S();
  if (down) {
    if (!s.held[i]) s.down[i] = true;
    s.held[i] = true;
  } else {
    if (s.held[i]) s.up[i] = true;
    s.held[i] = false;
  }
}

void Input::FeedMouseButton(int button, bool down) {
  if (button < 0 || button >= 3) return;
  FeedKey(MouseKey(button), down);
}

void Input::FeedMousePosition(const Vector2& position) {
  S().mouse = position;
}
void Input::FeedScroll(const Vector2& delta) {
  S().scroll += delta;
}

void Input::FeedTouch(int fingerId, TouchPhase phase, const Vector2& position) {
  InputState& s = S();
  int slot = -1;
  // Finished touches are passed over, so a finger id reused within the same frame gets a new slot.
  for (int i = 0; i < s.touchCount; ++i)
    if (s.touches[i].fingerId == fingerId && s.touches[i].phase != TouchPhase::Ended &&
        s.touches[i].phase != TouchPhase::Canceled)
      slot = i;
  if (phase == TouchPhase::Began) {
    if (slot >= 0) return;  // already down: a duplicate begin changes nothing
    if (s.touchCount >= kMaxTouches) return;
    Touch& t = s.touches[s.touchCount++];
    t = Touch{};
    t.fingerId = fingerId;
    t.position = position;
    t.phase = TouchPhase::Began;
    return;
  }
  if (slot < 0) return;
  Touch& t = s.touches[slot];
  // Adds up over the frame: moves from x = 10 to 14 and then to 20 give a delta of 10.
  t.deltaPosition += position - t.position;
  t.position = position;
  if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
    // A touch that began this frame stays Began although it moved, otherwise GetPointer would miss
    // the press.
    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
  } else {
    t.phase = phase;
  }
}

// A piece is appended whole or not at all, so this limit never splits a multi-byte character.
void Input::FeedText(std::string_view utf8) {
  std::string& text = S().text;
  if (text.size() + utf8.size() > kMaxInputString) return;  // the rest of an oversized burst is dropped
  text.append(utf8);
}

void Input::BeginFrame() {
  InputState& s = S();
  for (int i = 0; i < kKeyCodeCount; ++i) {
    s.down[i] = false;
    s.up[i] = false;
  }
  s.scroll = Vector2(0.0f);
  s.mouseAtFrameStart = s.mouse;
  s.text.clear();
  // Compacts the array in place. kept never passes i, so no unread touch is overwritten; with the
  // middle one of three touches ended, the third moves to slot 1 and the count becomes 2.
  int kept = 0;
  for (int i = 0; i < s.touchCount; ++i) {
    Touch t = s.touches[i];
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2(0.0f);
    s.touches[kept++] = t;
  }
  s.touchCount = kept;
}

void Input::Reset() {
  InputState& s = S();
  s = InputState{};
  // Reserved after the assignment above, which may replace the buffer, so that FeedText can fill
  // up to the limit without allocating.
  s.text.reserve(kMaxInputString);
  RestoreDefaultBindings();
}

}  // namespace Engine
