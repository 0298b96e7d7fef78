#pragma once
// Where the event system reads the pointer and typed text. The default sources read the engine's
// input module (mouse and touch as one pointer); tests and bots drive the manual ones.
#include <string>
#include <string_view>

#include "engine/core/Types.h"

namespace Engine {

struct PointerSample {
  bool present = true;     // false: no pointer (a touch screen between touches)
  Vector2 position{0.0f};  // screen pixels, origin bottom-left
  bool pressed = false;    // primary button or a finger down
  Vector2 scroll{0.0f};    // wheel this frame
};

class IPointerSource {
 public:
  virtual ~IPointerSource() = default;
  virtual PointerSample Read() = 0;
};

// Editing keys pressed this frame, and the text typed.
struct TextInputFrame {
  std::string_view typed;  // UTF-8
  bool backspace = false, del = false, left = false, right = false, home = false, end = false;
  bool submit = false, cancel = false;
  bool shift = false;  // held: arrows extend the selection
  bool selectAll = false, copy = false, cut = false, paste = false;
};

class ITextInputSource {
 public:
  virtual ~ITextInputSource() = default;
  virtual TextInputFrame Read() = 0;
  // The platform's text input (soft keyboard) while a field is focused.
  virtual void SetActive(bool active) = 0;
  virtual std::string GetClipboard() { return {}; }
  virtual void SetClipboard(std::string_view) {}
};

class ManualPointer final : public IPointerSource {
 public:
  PointerSample sample;
  PointerSample Read() override {
    PointerSample s = sample;
    sample.scroll = Vector2(0.0f);
    return s;
  }
  void MoveTo(const Vector2& p) { sample.position = p; }
  void Press(bool down) { sample.pressed = down; }
};

class ManualTextInput final : public ITextInputSource {
 public:
  TextInputFrame next;  // consumed by the next Read
  std::string typed;
  std::string clipboard;
  bool active = false;
  TextInputFrame Read() override {
    TextInputFrame f = next;
    next = TextInputFrame();
    pending_ = std::move(typed);
    typed.clear();
    f.typed = pending_;
    return f;
  }
  void SetActive(bool value) override { active = value; }
  std::string GetClipboard() override { return clipboard; }
  void SetClipboard(std::string_view text) override { clipboard = std::string(text); }

 private:
  std::string pending_;
};

// Sources over the engine's input module (null when the input module is not linked in).
IPointerSource* DefaultPointerSource();
ITextInputSource* DefaultTextInputSource();

}  // namespace Engine
