/*
 * Holds a label's text and style and measures the space it needs. Measurements are made on demand
 * and cached; setters that affect size invalidate them, so the next query measures again.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Text::set_text(std::string value) {
  if (value.size() > kMaxLength) {
    Debug::LogWarning("Text: text cut to its maximum length", this);
    // value[cut] is the first byte dropped. If a three-byte character starts at 16383, byte 16384
    // is a continuation byte, so the cut moves back to 16383 and the whole character goes.
    std::size_t cut = kMaxLength;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;  // keep UTF-8 whole
    value.resize(cut);
  }
  if (value == text_) return;
  text_ = std::move(value);
  Invalidate();
}

void Text::set_font(std::shared_ptr<Font> f) {
  font_ = std::move(f);
  Invalidate();
}
void Text::set_fontSize(int size) {
  fontSize_ = std::max(1, size);
  Invalidate();
}
void Text::set_alignment(TextAnchor a) {
  alignment_ = a;
}
void Text::set_wrap(bool w) {
  wrap_ = w;
  Invalidate();
}
void Text::set_lineSpacing(float s) {
  lineSpacing_ = std::isfinite(s) ? s : 1.0f;
  Invalidate();
}

TextSettings Text::Settings(float scale) const {
  TextSettings s;
  s.font = font_ ? font_.get() : Font::Default().get();
  s.fontSize = static_cast<float>(fontSize_) * scale;
  s.color = color_ * tint_;
  s.alignment = alignment_;
  s.wrap = wrap_;
  s.lineSpacing = lineSpacing_;
  return s;
}

float Text::preferredWidth() const {
  if (!measured_) {
    const TextSettings s = Settings(1.0f);
    preferred_ = s.font ? TextLayout::Measure(text_, s) : Vector2(0.0f);
    measured_ = true;
    // Discards the wrapped height too: real widths compared with it are above zero, so -1 never
    // matches.
    measuredWidth_ = -1.0f;
  }
  return preferred_.x;
}

float Text::preferredHeight() const {
  // Must come first: it refreshes preferred_ and resets the wrapped measurement when the text or
  // style has changed.
  const float unwrappedWidth = preferredWidth();
  if (!wrap_) return preferred_.y;
  const float width = rectTransform()->rect().width;
  // Text 150 wide in a box of 200 does not need to wrap, so the unwrapped height holds.
  if (width <= 0.0f || width >= unwrappedWidth) return preferred_.y;
  if (measuredWidth_ != width) {
    const TextSettings s = Settings(1.0f);
    wrappedHeight_ = s.font ? TextLayout::Measure(text_, s, width).y : 0.0f;
    measuredWidth_ = width;
  }
  return wrappedHeight_;
}

float Text::MeasurePrefix(std::size_t bytes) const {
  const TextSettings s = Settings(1.0f);
  if (!s.font) return 0.0f;
  return TextLayout::Measure(std::string_view(text_).substr(0, std::min(bytes, text_.size())), s).x;
}

}  // namespace Engine
