/*
 * Loads a TrueType font and turns it into texture atlases from which text quads can be built. Load
 * keeps the raw file bytes, because each later Bake reads the outlines from them again. GetAtlas
 * maps a requested size to a bucket and bakes that bucket on first use; FontAtlas::Find then looks
 * glyphs up in the sorted list Bake leaves behind. DecodeUtf8 works without a font and yields the
 * code points that Find takes.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

#ifndef ENGINE_DEFAULT_FONT
#define ENGINE_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace Engine {
namespace {
struct Range {
  int first;
  int count;
};
// Bake packs these ranges and reads them back in this same order, 417 characters in all. The
// second one ends at U+017F (160 + 224 - 1 = 383).
constexpr Range kRanges[] = {{32, 95}, {160, 224}, {0x400, 96}, {0x2026, 1}, {0xFFFD, 1}};
}  // namespace

// The caller must pass i below length, since the first byte is read unchecked. For E2 80 A6 the
// lead byte gives 2, the next byte 0x80 and the last 0x2026.
std::uint32_t DecodeUtf8(const char* s, std::size_t length, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = 0;
  std::uint32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed, so decoding resumes on it: C3 41 gives
    // U+FFFD and then 'A'.
    if (i >= length || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  // Surrogate halves, values past the last plane and overlong forms (a longer sequence than the
  // value needs, e.g. C0 80 for U+0000) are not characters; the whole sequence is consumed so
  // the text after it still decodes.
  static constexpr std::uint32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF || cp < kShortest[extra]) return 0xFFFD;
  return cp;
}

const Glyph* FontAtlas::Find(std::uint32_t codepoint) const {
  auto it = std::lower_bound(glyphs.begin(), glyphs.end(), codepoint,
                             [](const Glyph& g, std::uint32_t cp) { return g.codepoint < cp; });
  if (it != glyphs.end() && it->codepoint == codepoint) return &*it;
  return nullptr;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Debug::LogError("Font not found: " + path);
    return nullptr;
  }
  auto f = std::shared_ptr<Font>(new Font());
  f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Used here only to validate the data; Bake sets up its own from data_.
  stbtt_fontinfo info;
  if (f->data_.empty() ||
      stbtt_InitFont(&info, f->data_.data(), stbtt_GetFontOffsetForIndex(f->data_.data(), 0)) == 0) {
    Debug::LogError("Not a TrueType font: " + path);
    return nullptr;
  }
  f->set_name(path);
  return f;
}

// The load is tried once. If it fails, the stored pointer is null and later calls return that same
// null.
const std::shared_ptr<Font>& Font::Default() {
  // Never destroyed: engine objects must not outlive the core's handle table at exit.
  static const std::shared_ptr<Font>& font = *new std::shared_ptr<Font>(Load(ENGINE_DEFAULT_FONT));
  return font;
}

Font::~Font() = default;

// Size 17 uses the 20 bucket. Size 200 exceeds them all and falls back to 96, so the atlas can be
// smaller than the size asked for.
const FontAtlas* Font::GetAtlas(float pixelSize) {
  int bucket = kSizeBuckets[std::size(kSizeBuckets) - 1];
  for (int b : kSizeBuckets)
    if (pixelSize <= static_cast<float>(b)) {
      bucket = b;
      break;
    }
  for (const auto& a : atlases_)
    if (a->pixelSize == bucket) return a.get();
  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize = bucket;
  if (!Bake(*atlas)) return nullptr;
  // The list holds pointers, so atlases handed out earlier keep their address when it grows.
  atlases_.push_back(std::move(atlas));
  return atlases_.back().get();
}

bool Font::Bake(FontAtlas& atlas) {
  stbtt_fontinfo info;
  stbtt_InitFont(&info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0));
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(atlas.pixelSize));
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  atlas.ascent = asc * scale;
  atlas.descent = desc * scale;
  atlas.lineGap = gap * scale;

  int total = 0;
  for (const auto& r : kRanges) total += r.count;
  std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(total));
  // Tries sides of 256, 512 and so on up to 4096, starting again with an empty bitmap whenever a
  // range does not fit.
  for (int side = 256; side <= 4096; side *= 2) {
    std::vector<unsigned char> bitmap(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    stbtt_pack_context pc;
    if (stbtt_PackBegin(&pc, bitmap.data(), side, side, 0, 1, nullptr) == 0) return false;
    bool ok = true;
    int offset = 0;
    for (const auto& r : kRanges) {
      if (stbtt_PackFontRange(&pc, data_.data(), 0, static_cast<float>(atlas.pixelSize), r.first, r.count,
                              packed.data() + offset) == 0)
        ok = false;
      offset += r.count;
    }
    stbtt_PackEnd(&pc);
    if (!ok) continue;
    atlas.texture = Texture2D::Create(side, side, TextureFormat::Alpha8);
    atlas.texture->mutableData() = std::move(bitmap);
    atlas.texture->set_name(name() + " atlas " + std::to_string(atlas.pixelSize));
    atlas.texture->Apply();
    offset = 0;
    atlas.glyphs.clear();
    for (const auto& r : kRanges) {
      for (int k = 0; k < r.count; ++k) {
        // The pen starts at 0 for each glyph, so x holds that glyph's advance after the call.
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed.data(), side, side, offset + k, &x, &y, &q, 0);
        Glyph g;
        g.codepoint = static_cast<std::uint32_t>(r.first + k);
        g.x0 = q.x0;
        g.x1 = q.x1;
        // stb's y grows downward: a quad from -9 to 2 becomes y0 = -2 and y1 = 9.
        g.y0 = -q.y1;  // bottom
        g.y1 = -q.y0;  // top
        // The bitmap's first row is uploaded as the texture's first row, so stb's t is our v.
        g.u0 = q.s0;
        g.u1 = q.s1;
        g.v0 = q.t0;
        g.v1 = q.t1;
        g.advance = x;
        atlas.glyphs.push_back(g);
      }
      offset += r.count;
    }
    // Find does a binary search and depends on this order.
    std::sort(atlas.glyphs.begin(), atlas.glyphs.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    return true;
  }
  Debug::LogError("Font atlas does not fit", this);
  return false;
}

}  // namespace Engine
