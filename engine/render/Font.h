#pragma once
// A TrueType font baked with stb_truetype into glyph atlases (one per size bucket, on first
// use). Covers Latin-1, Latin Extended-A and Cyrillic; other characters draw as '?'.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace Engine {

struct Glyph {
  std::uint32_t codepoint = 0;
  // Quad relative to the pen on the baseline, pixels, y up.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 at y1 (top), v1 at y0 (bottom)
  float advance = 0;
};

struct FontAtlas {
  int pixelSize = 0;
  float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
  std::shared_ptr<Texture2D> texture;          // Alpha8
  std::vector<Glyph> glyphs;                   // sorted by codepoint
  const Glyph* Find(std::uint32_t codepoint) const;
  float lineHeight() const { return ascent - descent + lineGap; }
};

class Font final : public Object {
 public:
  static constexpr int kSizeBuckets[] = {12, 16, 20, 24, 32, 48, 64, 96};
  // Null (logged) when the file cannot be read or is not a font.
  static std::shared_ptr<Font> Load(const std::string& path);
  // DejaVu Sans from the system's fonts (installed by the setup script).
  static const std::shared_ptr<Font>& Default();
  ~Font() override;

  // The atlas used for text of this pixel size (the smallest bucket at least that large).
  const FontAtlas* GetAtlas(float pixelSize);

 private:
  Font() = default;
  std::vector<unsigned char> data_;
  std::vector<std::unique_ptr<FontAtlas>> atlases_;
  bool Bake(FontAtlas& atlas);
};

// Decodes one UTF-8 sequence at s[i], advancing i; invalid bytes, surrogate halves and values
// past U+10FFFF give U+FFFD (the atlas has that glyph).
std::uint32_t DecodeUtf8(const char* s, std::size_t length, std::size_t& i);

}  // namespace Engine
