#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRenderer.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Font::Default()) GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  TextSettings Settings(TextAnchor a = TextAnchor::UpperLeft, bool wrap = false) {
    TextSettings s;
    s.fontSize = 20;
    s.alignment = a;
    s.wrap = wrap;
    return s;
  }
};

TEST_F(TextTest, Utf8DecodesMultiByteAndReplacesBrokenSequences) {
  const std::string s = "A\xC3\xA9\xD0\x96\xE2\x80\xA6\xFF";  // A, e-acute, Cyrillic Zhe, ellipsis, bad byte
  std::vector<std::uint32_t> cps;
  for (std::size_t i = 0; i < s.size();) cps.push_back(DecodeUtf8(s.data(), s.size(), i));
  EXPECT_EQ(cps, (std::vector<std::uint32_t>{'A', 0xE9, 0x416, 0x2026, 0xFFFD}));
}

// Decoding needs no font, so this table runs even where the default font is missing.
TEST(Utf8Decode, SequencesThatAreNotCharactersBecomeTheReplacementAndTheNextCharacterStillDecodes) {
  struct Case {
    const char* name;
    std::string bytes;  // followed by 'Z' in the test, which must still decode
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"last before surrogates U+D7FF", "\xED\x9F\xBF", 0xD7FF},
      {"first high surrogate U+D800", "\xED\xA0\x80", 0xFFFD},
      {"last high surrogate U+DBFF", "\xED\xAF\xBF", 0xFFFD},
      {"first low surrogate U+DC00", "\xED\xB0\x80", 0xFFFD},
      {"last low surrogate U+DFFF", "\xED\xBF\xBF", 0xFFFD},
      {"first after surrogates U+E000", "\xEE\x80\x80", 0xE000},
      {"last plane U+10FFFF", "\xF4\x8F\xBF\xBF", 0x10FFFF},
      {"past the last plane U+110000", "\xF4\x90\x80\x80", 0xFFFD},
      {"largest four-byte value U+1FFFFF", "\xF7\xBF\xBF\xBF", 0xFFFD},
      {"overlong two-byte NUL", "\xC0\x80", 0xFFFD},
      {"overlong two-byte slash", "\xC1\xAF", 0xFFFD},
      {"shortest two-byte U+0080", "\xC2\x80", 0x80},
      {"overlong three-byte U+07FF", "\xE0\x9F\xBF", 0xFFFD},
      {"shortest three-byte U+0800", "\xE0\xA0\x80", 0x800},
      {"overlong four-byte U+FFFF", "\xF0\x8F\xBF\xBF", 0xFFFD},
      {"shortest four-byte U+10000", "\xF0\x90\x80\x80", 0x10000},
  };
  for (const Case& c : cases) {
    const std::string s = c.bytes + "Z";
    std::size_t i = 0;
    EXPECT_EQ(DecodeUtf8(s.data(), s.size(), i), c.expected) << c.name;
    EXPECT_EQ(i, c.bytes.size()) << c.name << ": the whole sequence is consumed";
    ASSERT_LT(i, s.size()) << c.name;
    EXPECT_EQ(DecodeUtf8(s.data(), s.size(), i), static_cast<std::uint32_t>('Z')) << c.name;
  }
}

TEST_F(TextTest, QuadsOnlyForVisibleGlyphsAndUnknownCharactersDrawAsQuestionMarks) {
  TextLayout layout;
  ASSERT_TRUE(layout.Build("a b\xE4\xB8\x80", Settings(), Rect(0, 0, 500, 100)));  // CJK not in the atlas
  EXPECT_EQ(layout.quads().size(), 3u) << "space has no quad, the unknown glyph becomes '?'";
  EXPECT_EQ(layout.lineCount(), 1);
}

TEST_F(TextTest, WrappingBreaksAtSpacesAndSplitsWordsLongerThanTheBox) {
  const TextSettings s = Settings(TextAnchor::UpperLeft, true);
  const float word = TextLayout::Measure("word", s).x;
  TextLayout layout;
  layout.Build("word word word", s, Rect(0, 0, word * 2.2f, 200));
  EXPECT_EQ(layout.lineCount(), 2) << "two words fit on the first line";
  layout.Build("word word word", s, Rect(0, 0, word * 1.1f, 200));
  EXPECT_EQ(layout.lineCount(), 3);
  layout.Build("wordwordword", s, Rect(0, 0, word * 1.1f, 200));
  EXPECT_EQ(layout.lineCount(), 3) << "a word wider than the box is split";
  for (const auto& q : layout.quads()) EXPECT_LE(q.max.x, word * 1.1f + 1.0f);
  layout.Build("one\ntwo", Settings(), Rect(0, 0, 500, 200));
  EXPECT_EQ(layout.lineCount(), 2) << "newline breaks without wrapping";
  struct Case {
    const char* text;
    float widthInWords;  // 0: no wrapping
    int lines;
  } cases[] = {{"", 0, 1}, {"one\n", 0, 2}, {"\n\n", 0, 3}, {"word ", 1.1f, 1}, {"word word ", 1.1f, 2}};
  for (const auto& c : cases) {
    layout.Build(c.text, Settings(TextAnchor::UpperLeft, c.widthInWords > 0), Rect(0, 0, word * c.widthInWords, 200));
    EXPECT_EQ(layout.lineCount(), c.lines) << '"' << c.text << '"';
  }
}

TEST_F(TextTest, AlignmentPlacesTheTextInsideTheBox) {
  const Rect box(100, 100, 400, 200);
  const TextAnchor anchors[] = {TextAnchor::UpperLeft,  TextAnchor::UpperCenter,  TextAnchor::UpperRight,
                                TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight};
  for (TextAnchor anchor : anchors) {
    TextLayout l;
    l.Build("Hello", Settings(anchor), box);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& q : l.quads()) {
      x0 = std::min(x0, q.min.x);
      x1 = std::max(x1, q.max.x);
      y0 = std::min(y0, q.min.y);
      y1 = std::max(y1, q.max.y);
    }
    const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float expectX[3] = {x0 - box.x, (x0 + x1) * 0.5f - box.center().x, x1 - box.xMax()};
    EXPECT_NEAR(expectX[column], 0.0f, 3.0f) << "column " << column;
    // Glyph ink sits inside the line box: below the top, above the bottom, centred in the middle.
    const float expectY[3] = {box.yMax() - y1, (y0 + y1) * 0.5f - box.center().y, y0 - box.y};
    EXPECT_NEAR(expectY[row], row == 1 ? 0.0f : 3.0f, 4.0f) << "row " << row;
  }
}

TEST_F(TextTest, FontSizeScalesTheLayoutAndBucketsBoundTheAtlases) {
  const Vector2 small = TextLayout::Measure("Stowaway", Settings());
  TextSettings big = Settings();
  big.fontSize = 40;
  const Vector2 large = TextLayout::Measure("Stowaway", big);
  EXPECT_NEAR(large.x / small.x, 2.0f, 0.15f);
  Font* f = Font::Default().get();
  EXPECT_EQ(f->GetAtlas(17.0f)->pixelSize, 20);
  EXPECT_EQ(f->GetAtlas(500.0f)->pixelSize, 96);
  EXPECT_EQ(f->GetAtlas(17.0f), f->GetAtlas(19.0f)) << "one atlas per bucket";
}

class WorldTextTest : public TestSupport::EngineTest {};

TEST_F(WorldTextTest, TextRendererBuildsAMeshCentredOnItsObject) {
  if (!Font::Default()) GTEST_SKIP();
  auto* t = GameObject::Create("Name")->AddComponent<TextRenderer>();
  t->set_text("Red");
  t->set_characterSize(0.5f);
  const Bounds b = t->bounds();
  EXPECT_NEAR(b.center.x, 0.0f, 0.05f);
  EXPECT_NEAR(b.center.y, 0.0f, 0.1f);
  EXPECT_GT(b.size().x, 0.3f);
  EXPECT_LT(b.size().y, 0.6f);
  EXPECT_EQ(t->layout().quads().size(), 3u);
  ASSERT_NE(t->sharedMaterial(), nullptr);
  EXPECT_EQ(t->sharedMaterial()->mainTexture(), t->layout().texture().get());
}

}  // namespace
