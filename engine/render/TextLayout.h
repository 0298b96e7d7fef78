#pragma once
// Lays out UTF-8 text in a box: size, colour, alignment, word wrapping, line spacing.
// Output quads are in the box's units (pixels for screen text), y up. Buffers are kept,
// so laying out the same text every frame does not allocate.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Types.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace Engine {

class Font;
struct FontAtlas;
class Texture2D;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextSettings {
  Font* font = nullptr;    // null: Font::Default()
  float fontSize = 24.0f;  // pixels per line of the font's em height
  Color color = Color::white;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = false;  // wrap at the box width
  float lineSpacing = 1.0f;
};

struct TextQuad {
  Vector2 min, max;      // corners, y up
  Vector2 uvMin, uvMax;  // uvMin at min
  Color color;
};

class TextLayout {
 public:
  static constexpr int kMaxGlyphs = 8192;

  // Returns false (nothing laid out) when the font cannot be used.
  bool Build(std::string_view utf8, const TextSettings& settings, const Rect& box);
  const std::vector<TextQuad>& quads() const { return quads_; }
  // Size of the laid-out text (widest line, all lines' height).
  Vector2 size() const { return size_; }
  int lineCount() const { return lines_; }
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }

  // Width and height the text needs without wrapping (or wrapped at maxWidth when > 0).
  static Vector2 Measure(std::string_view utf8, const TextSettings& settings, float maxWidth = 0.0f);

 private:
  struct Line {
    int first, last;  // codepoint index range [first, last)
    float width;
    int next;  // where the following line starts
  };
  Line NextLine(const FontAtlas& atlas, float scale, float maxWidth, int start) const;
  std::vector<std::uint32_t> codepoints_;
  std::vector<Line> lineList_;
  std::vector<TextQuad> quads_;
  std::shared_ptr<Texture2D> texture_;
  Vector2 size_{0.0f};
  int lines_ = 0;
};

}  // namespace Engine
