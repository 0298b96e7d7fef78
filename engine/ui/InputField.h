#pragma once
// A single-line text field. Focused by a press (it takes the selection); while focused it edits
// its text from the event system's text source: typed text, backspace, delete, arrows, home,
// end, shift-selection, select all, cut, copy and paste; enter submits, escape restores the text
// it had when focused. Caret and selection are byte offsets on UTF-8 character boundaries.
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Text;

enum class ContentType { Standard, Alphanumeric, IntegerNumber, DecimalNumber, Name };

class InputField : public Selectable, public IPointerClickHandler {
 public:
  static constexpr std::size_t kMaxBytes = 4096;

  const std::string& text() const { return text_; }
  void set_text(std::string value);  // filtered and limited; raises onValueChanged on change
  void SetTextWithoutNotify(std::string value);
  int characterLimit() const { return limit_; }
  void set_characterLimit(int limit);  // characters (code points); 0: none
  ContentType contentType = ContentType::Standard;
  bool readOnly = false;

  Text* textComponent() const { return textComponent_.get(); }
  void set_textComponent(Text* t);
  Graphic* placeholder() const { return placeholder_.get(); }
  void set_placeholder(Graphic* g);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  std::size_t caretPosition() const { return focus_; }
  void set_caretPosition(std::size_t bytes);
  std::size_t selectionAnchorPosition() const { return anchor_; }
  std::size_t selectionFocusPosition() const { return focus_; }
  void SetSelection(std::size_t anchor, std::size_t focus);
  std::string_view selectedText() const;

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  Event<const std::string&> onSubmit;

  void OnSelect() override;
  void OnDeselect() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;

  // Caret and selection on screen (the overlay draws them for the focused field).
  bool CaretVisible() const;
  void DrawCaret() const;
  static InputField* focused();

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void Apply(bool notify);
  bool Accepts(std::uint32_t codepoint, std::size_t at) const;
  void Insert(std::string_view utf8);
  void DeleteSelection();
  std::size_t Prev(std::size_t at) const;
  std::size_t Next(std::size_t at) const;
  std::size_t Clamp(std::size_t at) const;
  std::size_t IndexAt(const Vector2& screenPoint) const;

  std::string text_;
  std::string original_;
  std::string textBeforeFrame_;  // Update's copy, to tell whether the frame changed the text
  int limit_ = 0;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  bool focused_ = false;
  std::size_t anchor_ = 0;
  std::size_t focus_ = 0;
  float blinkStart_ = 0.0f;
};

}  // namespace Engine
