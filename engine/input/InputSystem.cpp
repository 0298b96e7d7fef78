/*
 * Feeds SDL events and the input script into Input. Initialize installs two hooks on the
 * PollEvents phase and one event handler, and Shutdown takes them out again. The flags must be
 * cleared before SDL events are fed, and the script and axis update come after, so the axes see
 * the keys of the same frame.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"

namespace Engine::InputSystem {
namespace {

InputScript g_script;
// Kept so that Shutdown can remove exactly the hooks Initialize added.
std::vector<Runtime::HookId> g_hooks;
bool g_registered = false;

// Scancodes name physical key positions, so bindings keep their place on other keyboard layouts.
// The range cases rely on both enums numbering these keys consecutively: SDL_SCANCODE_C is two
// after A, and so becomes KeyCode::A + 2.
KeyCode FromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sc - SDL_SCANCODE_KP_1));
  switch (sc) {
    // SDL places 0 after 9 in both the digit row and the keypad, so the zeros fall outside the
    // ranges above and are mapped singly.
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_KP_0:
      return KeyCode::Keypad0;
    case SDL_SCANCODE_KP_ENTER:
      return KeyCode::KeypadEnter;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
      return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_DELETE:
      return KeyCode::Delete;
    case SDL_SCANCODE_INSERT:
      return KeyCode::Insert;
    case SDL_SCANCODE_HOME:
      return KeyCode::Home;
    case SDL_SCANCODE_END:
      return KeyCode::End;
    case SDL_SCANCODE_PAGEUP:
      return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return KeyCode::PageDown;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
      return KeyCode::RightAlt;
    case SDL_SCANCODE_MINUS:
      return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS:
      return KeyCode::Equals;
    case SDL_SCANCODE_COMMA:
      return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD:
      return KeyCode::Period;
    case SDL_SCANCODE_SLASH:
      return KeyCode::Slash;
    case SDL_SCANCODE_SEMICOLON:
      return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE:
      return KeyCode::Quote;
    case SDL_SCANCODE_LEFTBRACKET:
      return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET:
      return KeyCode::RightBracket;
    case SDL_SCANCODE_BACKSLASH:
      return KeyCode::Backslash;
    case SDL_SCANCODE_GRAVE:
      return KeyCode::BackQuote;
    default:
      return KeyCode::None;
  }
}

// SDL counts left, middle, right, whereas here right is 1 and middle is 2, so the number cannot
// just be shifted. Other buttons give -1, which FeedMouseButton ignores.
int MouseButtonIndex(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// SDL reports fingers as fractions of the window with y pointing down. On a screen 1000 pixels
// high, ny = 0.25 becomes y = 750 from the bottom.
Vector2 FingerToScreen(float nx, float ny) {
  return Vector2(nx * static_cast<float>(Screen::width()), (1.0f - ny) * static_cast<float>(Screen::height()));
}

void OnEvent(const SDL_Event& e, void*) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is left out; a repeat arriving after a reset or a scripted release would
      // otherwise count as a fresh press.
      if (e.key.repeat == 0) Input::FeedKey(FromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION: {
      float x, y;
      WindowToScreen(e.motion.x, e.motion.y, x, y);
      Input::FeedMousePosition(Vector2(x, y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      float x, y;
      WindowToScreen(e.button.x, e.button.y, x, y);
      // Fed before the button, so whoever reads the press finds the mouse where the click
      // happened, even without a motion event first.
      Input::FeedMousePosition(Vector2(x, y));
      Input::FeedMouseButton(MouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL:
      Input::FeedScroll(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)));
      break;
    case SDL_FINGERDOWN:
      // SDL's finger id has 64 bits. Keeping the low 31 makes it a non-negative int, distinct from
      // the mouse pointer's -1. Down, motion and up must use the same mask or FeedTouch could not
      // match them.
      Input::FeedTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), TouchPhase::Began,
                       FingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      Input::FeedTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), TouchPhase::Moved,
                       FingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      Input::FeedTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), TouchPhase::Ended,
                       FingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_TEXTINPUT:
      Input::FeedText(e.text.text);
      break;
    default:
      break;
  }
}

}  // namespace

// Scales window units to screen pixels and flips y, aiming at the middle of the unit. With an
// 800x600 window and a 1600x1200 screen, (0, 0) becomes (1, 1199).
void WindowToScreen(int windowX, int windowY, float& outX, float& outY) {
  SDL_Window* w = Platform::window();
  float sx = 1.0f, sy = 1.0f;
  if (w != nullptr) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    // A window without size keeps scale 1, which avoids a division by zero.
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(Screen::width()) / static_cast<float>(ww);
      sy = static_cast<float>(Screen::height()) / static_cast<float>(wh);
    }
  }
  outX = (static_cast<float>(windowX) + 0.5f) * sx;
  outY = static_cast<float>(Screen::height()) - (static_cast<float>(windowY) + 0.5f) * sy;
}

bool Initialize(const PlatformOptions& options) {
  // Removes an earlier registration first, so a second call does not run the hooks and handler
  // twice.
  Shutdown();
  Input::Reset();
  bool ok = true;
  // A script that fails to load makes the result false, but the hooks and handler are still
  // installed, so live input works either way.
  if (!options.inputScript.empty()) ok = g_script.LoadFile(options.inputScript);
  g_hooks.push_back(Runtime::AddHook(
      FramePhase::PollEvents, [] { Input::BeginFrame(); }, -100));
  g_hooks.push_back(Runtime::AddHook(
      FramePhase::PollEvents,
      [] {
        // The script goes before UpdateAxes, so a key it presses moves its axis in this frame.
        // Both use unscaled time and do not follow the game's time scale.
        g_script.Apply(Time::frameCount(), Time::unscaledTimeAsDouble());
        Input::UpdateAxes(Time::unscaledDeltaTime());
      },
      100));
  Platform::AddEventHandler(&OnEvent, nullptr);
  g_registered = true;
  return ok;
}

// Can be called before Initialize or twice in a row: the hook list is then empty and the flag
// skips the handler removal. Key and pointer state in Input is left alone.
void Shutdown() {
  for (auto id : g_hooks) Runtime::RemoveHook(id);
  g_hooks.clear();
  if (g_registered) Platform::RemoveEventHandler(&OnEvent, nullptr);
  g_registered = false;
  g_script.Clear();
}

InputScript& script() {
  return g_script;
}

}  // namespace Engine::InputSystem
