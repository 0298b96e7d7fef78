/*
 * Turns UTF-8 text into positioned glyph quads and a measured size. Build decodes the text to code
 * points, lets NextLine cut them into index ranges, then measures the block and walks each line to
 * place its glyphs from the alignment and baseline. Widths and glyph metrics come from an atlas
 * that may have another pixel size than requested, so they are all multiplied by one scale.
 * Measure runs the same Build on a kept scratch layout and reads only the size.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/render/Font.h"

namespace Engine {
namespace {

float Advance(const FontAtlas& atlas, std::uint32_t cp, float scale) {
  const Glyph* g = atlas.Find(cp);
  // The same '?' fallback is used when quads are placed; the two must agree or measured widths
  // would not match the drawn text.
  if (g == nullptr) g = atlas.Find('?');
  return g != nullptr ? g->advance * scale : 0.0f;
}

bool IsSpace(std::uint32_t cp) {
  return cp == ' ' || cp == '\t';
}

}  // namespace

TextLayout::Line TextLayout::NextLine(const FontAtlas& atlas, float scale, float maxWidth, int start) const {
  const int n = static_cast<int>(codepoints_.size());
  float width = 0.0f;
  int lastSpace = -1;
  float widthAtSpace = 0.0f;
  int i = start;
  for (; i < n && codepoints_[static_cast<std::size_t>(i)] != '\n'; ++i) {
    const std::uint32_t cp = codepoints_[static_cast<std::size_t>(i)];
    const float adv = Advance(atlas, cp, scale);
    // Spaces may run past the edge, and a line takes at least one character, so a box narrower
    // than a glyph still makes progress.
    if (maxWidth > 0.0f && width + adv > maxWidth && !IsSpace(cp) && i > start) {
      // The break space belongs to neither line. With advances of 10 and a limit of 35, "ab cd"
      // overflows at 'd' minus one, that is at 'c', and gives range [0, 2), width 20, next 3.
      if (lastSpace >= start) return Line{start, lastSpace, widthAtSpace, lastSpace + 1};
      return Line{start, i, width, i};
    }
    if (IsSpace(cp)) {
      lastSpace = i;
      widthAtSpace = width;
    }
    width += adv;
  }
  // At the end of the text next becomes n + 1, which stops the loop in Build. Empty text therefore
  // still yields one empty line.
  return Line{start, i, width, i + 1};
}

bool TextLayout::Build(std::string_view utf8, const TextSettings& settings, const Rect& box) {
  quads_.clear();
  lineList_.clear();
  codepoints_.clear();
  size_ = Vector2(0.0f);
  lines_ = 0;
  Font* font = settings.font != nullptr ? settings.font : Font::Default().get();
  if (font == nullptr || settings.fontSize <= 0.0f) return false;
  const FontAtlas* atlas = font->GetAtlas(settings.fontSize);
  if (atlas == nullptr) return false;
  texture_ = atlas->texture;
  const float scale = settings.fontSize / static_cast<float>(atlas->pixelSize);

  // Text beyond kMaxGlyphs code points is dropped, and carriage returns do not count towards that
  // limit.
  for (std::size_t i = 0; i < utf8.size() && static_cast<int>(codepoints_.size()) < kMaxGlyphs;) {
    std::uint32_t cp = DecodeUtf8(utf8.data(), utf8.size(), i);
    if (cp == '\r') continue;
    codepoints_.push_back(cp);
  }

  // Greedy lines: break at '\n', and with wrapping at the last space that fits (or mid-word
  // when a single word is wider than the box).
  const bool wrap = settings.wrap && box.width > 0.0f;
  const int n = static_cast<int>(codepoints_.size());
  int start = 0;
  for (;;) {
    const Line line = NextLine(*atlas, scale, wrap ? box.width : 0.0f, start);
    lineList_.push_back(line);
    // A wrapped line resumes at its break (after the space); a '\n' is consumed and, as the
    // last character, still opens an empty line.
    start = line.next;
    const bool newline = line.last < n && codepoints_[static_cast<std::size_t>(line.last)] == '\n';
    if (start > n || (start == n && !newline)) break;
  }

  const float lineHeight = atlas->lineHeight() * scale * settings.lineSpacing;
  lines_ = static_cast<int>(lineList_.size());
  float widest = 0.0f;
  for (const Line& l : lineList_) widest = std::max(widest, l.width);
  const float ascent = atlas->ascent * scale;
  const float descent = atlas->descent * scale;
  // Descent is measured upwards from the baseline, so it is normally negative. Three lines with
  // line height 20, ascent 15 and descent -5 give 2 * 20 + 20 = 60.
  const float textHeight = lineHeight * static_cast<float>(lines_ - 1) + (ascent - descent);
  size_ = Vector2(widest, textHeight);

  const int a = static_cast<int>(settings.alignment);
  // The anchors are listed row by row in threes: MiddleRight is 5, so column 2 and row 1.
  const int column = a % 3, row = a / 3;
  float top = box.yMax();
  if (row == 1) top = box.y + box.height * 0.5f + textHeight * 0.5f;
  if (row == 2) top = box.y + textHeight;
  float baseline = top - ascent;
  for (const Line& l : lineList_) {
    float x = box.x;
    if (column == 1) x = box.x + (box.width - l.width) * 0.5f;
    if (column == 2) x = box.xMax() - l.width;
    for (int i = l.first; i < l.last; ++i) {
      std::uint32_t cp = codepoints_[static_cast<std::size_t>(i)];
      const Glyph* g = atlas->Find(cp);
      if (g == nullptr) g = atlas->Find('?');
      if (g == nullptr) continue;
      if (g->x1 > g->x0 && !IsSpace(cp)) {
        TextQuad q;
        q.min = Vector2(x + g->x0 * scale, baseline + g->y0 * scale);
        q.max = Vector2(x + g->x1 * scale, baseline + g->y1 * scale);
        // The v coordinates are swapped because uvMin belongs to the lower corner, which takes v1.
        q.uvMin = Vector2(g->u0, g->v1);
        q.uvMax = Vector2(g->u1, g->v0);
        q.color = settings.color;
        quads_.push_back(q);
      }
      x += g->advance * scale;
    }
    baseline -= lineHeight;
  }
  return true;
}

Vector2 TextLayout::Measure(std::string_view utf8, const TextSettings& settings, float maxWidth) {
  static TextLayout& scratch = *new TextLayout();  // holds an atlas: never destroyed at exit
  // If Build fails the size is zero, because Build resets it before looking at the font.
  scratch.Build(utf8,
                TextSettings{settings.font, settings.fontSize, settings.color, TextAnchor::UpperLeft, maxWidth > 0.0f,
                             settings.lineSpacing},
                Rect(0, 0, maxWidth, 0));
  return scratch.size();
}

}  // namespace Engine
