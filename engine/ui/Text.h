#pragma once
// A text label: UTF-8 text laid out in its rectangle with the render module's font atlas.
// Sizes are canvas units; on screen they scale with the canvas.
#include <memory>
#include <string>

#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Font;

class Text : public Graphic {
 public:
  static constexpr std::size_t kMaxLength = 16384;

  const std::string& text() const { return text_; }
  void set_text(std::string value);  // longer texts are cut at kMaxLength bytes (logged)
  const std::shared_ptr<Font>& font() const { return font_; }
  void set_font(std::shared_ptr<Font> f);
  int fontSize() const { return fontSize_; }
  void set_fontSize(int size);
  TextAnchor alignment() const { return alignment_; }
  void set_alignment(TextAnchor a);
  bool wrap() const { return wrap_; }  // wrap at the rectangle's width
  void set_wrap(bool w);
  float lineSpacing() const { return lineSpacing_; }
  void set_lineSpacing(float s);

  // Without wrapping: the size the whole text needs, canvas units. With wrapping the height
  // is measured at the rectangle's current width.
  float preferredWidth() const;
  float preferredHeight() const;
  Vector2 NaturalSize() const override { return Vector2(preferredWidth(), preferredHeight()); }
  // Width of the first `bytes` bytes of the text on one line (caret placement).
  float MeasurePrefix(std::size_t bytes) const;

  void Draw(const UIDrawContext& context) override;

 private:
  TextSettings Settings(float scale) const;
  void Invalidate() { measured_ = false; }
  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrap_ = true;
  float lineSpacing_ = 1.0f;
  mutable bool measured_ = false;
  mutable Vector2 preferred_{0.0f};
  mutable float measuredWidth_ = -1.0f;
  mutable float wrappedHeight_ = 0.0f;
  TextLayout layout_;
};

}  // namespace Engine
