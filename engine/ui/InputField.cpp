/*
 * Edits a line of UTF-8 text for the one field that holds the focus. ActivateInputField takes the
 * focus from any other field, saves the text for cancel and switches the text source on; Update
 * then applies each frame's input, and DeactivateInputField ends the edit and raises onEndEdit.
 * Typed, pasted and assigned text all pass through Insert, which filters it and enforces the
 * limits. The selection lies between anchor_ and focus_, where focus_ is also the caret, and both
 * must stay on character boundaries inside text_.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Font.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

InputField*& Focused() {
  // Returned by reference so that callers can assign the shared pointer as well as read it.
  static InputField* field = nullptr;
  return field;
}

bool IsContinuation(char c) {
  // Bytes of the form 10xxxxxx continue a character; counting or stepping over the others works in
  // whole code points.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CountCodepoints(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // For example, U+20AC becomes the three bytes E2 82 AC. Accepts has already refused surrogates
    // and values above U+10FFFF, so four bytes are the longest form needed.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

InputField* InputField::focused() {
  return Focused();
}

std::size_t InputField::Clamp(std::size_t at) const {
  // An offset inside a character moves back to its start: in a text holding one two-byte
  // character, 1 becomes 0 and 9 becomes 2.
  at = std::min(at, text_.size());
  while (at > 0 && at < text_.size() && IsContinuation(text_[at])) --at;
  return at;
}
std::size_t InputField::Prev(std::size_t at) const {
  if (at == 0) return 0;
  --at;
  while (at > 0 && IsContinuation(text_[at])) --at;
  return at;
}
std::size_t InputField::Next(std::size_t at) const {
  if (at >= text_.size()) return text_.size();
  ++at;
  while (at < text_.size() && IsContinuation(text_[at])) ++at;
  return at;
}

void InputField::set_characterLimit(int limit) {
  limit_ = std::max(0, limit);
  // Passing the present text through the filter again cuts it to the new limit, and raises
  // onValueChanged if that shortened it.
  set_text(text_);
}

void InputField::set_textComponent(Text* t) {
  textComponent_.reset(t);
  Apply(false);
}
void InputField::set_placeholder(Graphic* g) {
  placeholder_.reset(g);
  Apply(false);
}

bool InputField::Accepts(std::uint32_t cp, std::size_t at) const {
  if (cp < 0x20 || cp == 0x7F) return false;  // control characters; single line
  // The decoder turns broken bytes, surrogates and values past U+10FFFF into U+FFFD; the field
  // drops them rather than keep a mark of broken input in text that may leave the machine (a
  // nickname, a message). The range test stays for code points that come from elsewhere.
  if (cp == 0xFFFD || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
  switch (contentType) {
    case ContentType::Standard:
      return true;
    case ContentType::Alphanumeric:
      return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    case ContentType::IntegerNumber:
      // The minus sign is accepted only at byte 0 and only once, so inserting "12-3" into an empty
      // field yields "123".
      return (cp >= '0' && cp <= '9') || (cp == '-' && at == 0 && text_.find('-') == std::string::npos);
    case ContentType::DecimalNumber:
      return (cp >= '0' && cp <= '9') || (cp == '-' && at == 0 && text_.find('-') == std::string::npos) ||
             (cp == '.' && text_.find('.') == std::string::npos);
    case ContentType::Name:
      return cp != '\t';
  }
  return true;
}

void InputField::set_text(std::string value) {
  const std::string before = text_;
  SetTextWithoutNotify(std::move(value));
  // The comparison uses the filtered result. Assigning "a-b" to an Alphanumeric field that already
  // holds "ab" raises no event.
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string value) {
  text_.clear();
  // The selection must be reset along with the text, because Insert erases the selected range and
  // writes at focus_.
  anchor_ = focus_ = 0;
  // Through the same filter as typing, so a set text obeys the limit and the content type.
  Insert(value);
  if (!focused_) anchor_ = focus_ = text_.size();
  Apply(false);
}

void InputField::DeleteSelection() {
  const std::size_t a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
  text_.erase(a, b - a);
  anchor_ = focus_ = a;
}

void InputField::Insert(std::string_view utf8) {
  // The selection goes before the count is taken, so replacing characters in a full field frees
  // room for new ones.
  if (anchor_ != focus_) DeleteSelection();
  std::size_t count = CountCodepoints(text_);
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint32_t cp = DecodeUtf8(utf8.data(), utf8.size(), i);
    if (cp == '\n' || cp == '\r') break;  // single line: a pasted second line is dropped
    // A refused character is skipped and the rest still goes in, while reaching a limit ends the
    // whole insertion.
    if (!Accepts(cp, focus_)) continue;
    // Reserves four bytes, the longest encoding, before the character's real length is known.
    // Plain ASCII text therefore stops at 4093 bytes, and no character is ever cut in half.
    if ((limit_ > 0 && count >= static_cast<std::size_t>(limit_)) || text_.size() + 4 > kMaxBytes) break;
    std::string bytes;
    AppendUtf8(bytes, cp);
    text_.insert(focus_, bytes);
    focus_ += bytes.size();
    ++count;
  }
  anchor_ = focus_;
}

void InputField::set_caretPosition(std::size_t bytes) {
  SetSelection(bytes, bytes);
}

void InputField::SetSelection(std::size_t anchor, std::size_t focus) {
  anchor_ = Clamp(anchor);
  focus_ = Clamp(focus);
  blinkStart_ = Time::unscaledTime();
}

std::string_view InputField::selectedText() const {
  const std::size_t a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
  return std::string_view(text_).substr(a, b - a);
}

void InputField::Apply(bool notify) {
  // Either reference may be empty, so a field works without a visible text or a placeholder.
  if (Text* t = textComponent_.get()) t->set_text(text_);
  if (Graphic* p = placeholder_.get()) p->set_enabled(text_.empty());
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable() || !isActiveAndEnabled()) return;
  focused_ = true;
  original_ = text_;
  anchor_ = focus_ = text_.size();
  blinkStart_ = Time::unscaledTime();
  // The other field must finish first: its deactivation switches the text source off, and the
  // SetActive(true) below has to come after that.
  if (InputField* other = Focused(); other && other != this) other->DeactivateInputField();
  Focused() = this;
  if (EventSystem* es = EventSystem::current())
    if (ITextInputSource* src = es->textInputSource()) src->SetActive(true);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before any callback runs, so a nested call, such as one from an onEndEdit listener,
  // returns at once and the event is raised once per edit.
  focused_ = false;
  anchor_ = focus_ = text_.size();
  if (Focused() == this) Focused() = nullptr;
  if (EventSystem* es = EventSystem::current())
    if (ITextInputSource* src = es->textInputSource()) src->SetActive(false);
  onEndEdit.Invoke(text_);
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
  Selectable::OnDeselect();
}

void InputField::OnPointerDown(PointerEventData& e) {
  // Read before the base handler, which may focus the field. The press that focuses it thus leaves
  // the caret at the end; only later presses place it.
  const bool wasFocused = focused_;
  Selectable::OnPointerDown(e);
  if (wasFocused && focused_) SetSelection(IndexAt(e.position), IndexAt(e.position));
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  // Starts editing again when the field is inactive at the click, for instance after code called
  // DeactivateInputField.
  if (!focused_) ActivateInputField();
}

std::size_t InputField::IndexAt(const Vector2& screenPoint) const {
  Text* t = textComponent_.get();
  if (t == nullptr) return text_.size();
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(t->rectTransform(), screenPoint, local))
    return text_.size();
  const float x = local.x - t->rectTransform()->rect().xMin();
  // The boundary nearest to the point.
  std::size_t best = 0;
  // Boundary 0 lies at the left edge, so its distance is |x|. With boundaries at 0, 10 and 20 and
  // x = 14, the distances are 14, 4 and 6, and the second boundary wins; a tie keeps the earlier
  // one.
  float bestDistance = std::abs(x);
  for (std::size_t i = Next(0); i <= text_.size(); i = Next(i)) {
    const float d = std::abs(t->MeasurePrefix(i) - x);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
    // Next returns the size again at the end, so the loop condition alone would never stop it.
    if (i == text_.size()) break;
  }
  return best;
}

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  EventSystem* es = EventSystem::current();
  ITextInputSource* src = es ? es->textInputSource() : nullptr;
  if (src == nullptr) return;
  const TextInputFrame f = src->Read();
  // Kept between frames: a copy made here would allocate every frame for a longer text.
  std::string& before = textBeforeFrame_;
  before.assign(text_);
  const std::size_t caretBefore = focus_;
  if (f.cancel) {
    text_ = original_;
    // Listeners hear of the restored text only if it differs from what the field held at the start
    // of this frame.
    Apply(text_ != before);
    if (es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    DeactivateInputField();
    return;
  }
  if (f.selectAll) {
    anchor_ = 0;
    focus_ = text_.size();
  }
  // The clipboard is filled before the cut below erases the selection. Copying also works in a
  // read-only field.
  if ((f.copy || f.cut) && anchor_ != focus_) src->SetClipboard(selectedText());
  if (!readOnly) {
    if (f.cut && anchor_ != focus_) DeleteSelection();
    if (f.paste) Insert(src->GetClipboard());
    if (f.backspace) {
      // Without a selection, the previous character is selected and then erased. At the start of
      // the text Prev returns 0, so nothing is removed.
      if (anchor_ == focus_) anchor_ = Prev(focus_);
      DeleteSelection();
    }
    if (f.del) {
      if (anchor_ == focus_) anchor_ = Next(focus_);
      DeleteSelection();
    }
    if (!f.typed.empty()) Insert(f.typed);
  }
  auto move = [&](std::size_t to) {
    focus_ = to;
    // With shift held the anchor stays put, so moving the caret stretches or shrinks the
    // selection.
    if (!f.shift) anchor_ = focus_;
  };
  if (f.left) {
    if (anchor_ != focus_ && !f.shift) {
      // An arrow without shift collapses a selection to its near edge instead of stepping one
      // character further.
      move(std::min(anchor_, focus_));
    } else {
      move(Prev(focus_));
    }
  }
  if (f.right) {
    if (anchor_ != focus_ && !f.shift) {
      move(std::max(anchor_, focus_));
    } else {
      move(Next(focus_));
    }
  }
  if (f.home) move(0);
  if (f.end) move(text_.size());
  // Restarting the blink keeps the caret visible just after it moves.
  if (focus_ != caretBefore) blinkStart_ = Time::unscaledTime();
  if (text_ != before) Apply(true);
  if (f.submit) {
    onSubmit.Invoke(text_);
    if (es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    // Does nothing if clearing the selection above has already ended the edit through OnDeselect.
    DeactivateInputField();
  }
}

void InputField::OnDisable() {
  // Gives up the shared focus, so Focused() does not go on pointing at a disabled field.
  DeactivateInputField();
  Selectable::OnDisable();
}

bool InputField::CaretVisible() const {
  if (!focused_) return false;
  const float t = Time::unscaledTime() - blinkStart_;
  // Shown from 0 to 0.5 seconds, hidden until 1.0, then shown again; a selection keeps the result
  // true throughout.
  return anchor_ != focus_ || static_cast<int>(t / 0.5f) % 2 == 0;  // blinks twice a second
}

}  // namespace Engine
