// The default sources, over the engine's input module and the platform clipboard.
#include "engine/ui/PointerInput.h"

#include "engine/input/Input.h"
#include "engine/platform/Services.h"

namespace Engine {
namespace {

class InputPointer final : public IPointerSource {
 public:
  PointerSample Read() override {
    PointerSample s;
    const Vector3 p = Input::mousePosition();
    s.position = Vector2(p.x, p.y);
    s.pressed = Input::GetMouseButton(0);
    s.scroll = Input::mouseScrollDelta();
    // A held button counts as presence too, so a sample is never pressed and absent at once.
    s.present = Input::mousePresent() || Input::touchCount() > 0 || s.pressed;
    return s;
  }
};

class InputText final : public ITextInputSource {
 public:
  TextInputFrame Read() override {
    TextInputFrame f;
    // typed is a view and owns no characters, so it must be used while the input module's string
    // is still intact.
    f.typed = Input::inputString();
    f.backspace = Input::GetKeyDown(KeyCode::Backspace);
    f.del = Input::GetKeyDown(KeyCode::Delete);
    f.left = Input::GetKeyDown(KeyCode::LeftArrow);
    f.right = Input::GetKeyDown(KeyCode::RightArrow);
    f.home = Input::GetKeyDown(KeyCode::Home);
    f.end = Input::GetKeyDown(KeyCode::End);
    f.submit = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter);
    f.cancel = Input::GetKeyDown(KeyCode::Escape);
    f.shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    // Modifiers are read as held and the letters as newly pressed. Holding Control and then
    // pressing C copies, while pressing C first and Control on a later frame does not.
    const bool ctrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    f.selectAll = ctrl && Input::GetKeyDown(KeyCode::A);
    f.copy = ctrl && Input::GetKeyDown(KeyCode::C);
    f.cut = ctrl && Input::GetKeyDown(KeyCode::X);
    f.paste = ctrl && Input::GetKeyDown(KeyCode::V);
    return f;
  }
  void SetActive(bool active) override { Input::set_imeActive(active); }
  std::string GetClipboard() override { return Clipboard::Get(); }
  void SetClipboard(std::string_view text) override { Clipboard::Set(std::string(text)); }
};

}  // namespace

// The source is built on the first call and lives until the program ends. Every call returns the
// same pointer, which the caller must not delete. DefaultTextInputSource works the same way.
IPointerSource* DefaultPointerSource() {
  static InputPointer source;
  return &source;
}

ITextInputSource* DefaultTextInputSource() {
  static InputText source;
  return &source;
}

}  // namespace Engine
