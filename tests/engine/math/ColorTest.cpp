/*
 * Checks colour parsing, formatting, 8-bit conversion, HSV conversion and arithmetic, mostly from
 * tables of worked values. The table of valid HTML strings serves two tests, one for parsing and
 * one for a format-and-parse round trip. Float channels may leave the 0 to 1 range in arithmetic;
 * clamping happens on conversion to 8 bits.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/math/Color.h"

namespace Engine {
namespace {

// A tolerance of 0 demands exact equality, which some callers below use.
void ExpectColorNear(const Color& a, const Color& b, float tol, const std::string& what) {
  EXPECT_NEAR(a.r, b.r, tol) << what;
  EXPECT_NEAR(a.g, b.g, tol) << what;
  EXPECT_NEAR(a.b, b.b, tol) << what;
  EXPECT_NEAR(a.a, b.a, tol) << what;
}

struct HexCase {
  const char* text;
  Color32 expected;
};

// Short forms double each digit, so the 8 in #0F08 becomes 0x88 = 136. Alpha is 255 when absent,
// and colour names match in any of the letter cases shown.
const HexCase kValidHex[] = {
    {"#FFF", {255, 255, 255, 255}},    {"#f00", {255, 0, 0, 255}},           {"#0F08", {0, 255, 0, 136}},
    {"#123", {0x11, 0x22, 0x33, 255}}, {"#FF8000", {255, 128, 0, 255}},      {"#ff800080", {255, 128, 0, 128}},
    {"#00000000", {0, 0, 0, 0}},       {"#a1B2c3", {0xA1, 0xB2, 0xC3, 255}}, {"red", {255, 0, 0, 255}},
    {"GREY", {128, 128, 128, 255}},    {"Orange", {255, 165, 0, 255}},       {"navy", {0, 0, 128, 255}},
};

TEST(HtmlColor, ParsesEveryAcceptedForm) {
  for (const HexCase& c : kValidHex) {
    // Magenta is not in the table, so a parser that returns true without writing is caught.
    Color out = Color::magenta;
    ASSERT_TRUE(TryParseHtmlString(c.text, out)) << c.text;
    EXPECT_EQ(Color32::FromColor(out), c.expected) << c.text;
  }
}

TEST(HtmlColor, RejectsMalformedTextAndLeavesOutputAlone) {
  // Covers a missing hash, wrong digit counts and non-hex characters. "# FFF" and "#-12" have
  // acceptable lengths, so only a check of each character rejects them.
  const char* bad[] = {"",         "#",          "FFF",   "FF0000", "#GG0000", "#12345",
                       "#1234567", "#FFFFFFFFF", "# FFF", "#FFF ",  "reddish", "#-12"};
  for (const char* text : bad) {
    Color out = Color::cyan;
    EXPECT_FALSE(TryParseHtmlString(text, out)) << '"' << text << '"';
    EXPECT_EQ(out, Color::cyan) << text;
  }
}

TEST(HtmlColor, FormatsUpperCaseWithoutHash) {
  EXPECT_EQ(ToHtmlStringRGB(Color::red), "FF0000");
  EXPECT_EQ(ToHtmlStringRGBA(Color::clear), "00000000");
  // 0.5 * 255 = 127.5 rounds to 128 (80), and 0.25 * 255 = 63.75 rounds to 64 (40).
  EXPECT_EQ(ToHtmlStringRGBA(Color(1, 0.5f, 0, 0.25f)), "FF800040");
  EXPECT_EQ(ToHtmlStringRGB(Color(2, -1, 0.2f)), "FF0033");  // clamped
  for (const HexCase& c : kValidHex) {
    Color parsed, again;
    ASSERT_TRUE(TryParseHtmlString(c.text, parsed));
    // Uses the RGBA form, since the RGB form would drop the alpha of entries such as #0F08.
    ASSERT_TRUE(TryParseHtmlString("#" + ToHtmlStringRGBA(parsed), again));
    EXPECT_EQ(again, parsed) << c.text;
  }
}

TEST(Color32Conversion, RoundsAndClamps) {
  EXPECT_EQ(Color32::FromColor(Color(0.5f, 1.5f, -0.2f, 1)), Color32(128, 255, 0, 255));
  // 254.6 becoming 255 shows rounding rather than truncation.
  EXPECT_EQ(Color32::FromColor(Color(1.0f / 255, 254.6f / 255, 0.2f, 0)), Color32(1, 255, 51, 0));
  for (int v = 0; v < 256; ++v) {
    const Color32 c(static_cast<std::uint8_t>(v), 0, 255, static_cast<std::uint8_t>(255 - v));
    EXPECT_EQ(Color32::FromColor(c.ToColor()), c) << v;
  }
}

// All three inputs run from 0 to 1, with hue as a fraction of a full turn: 0.75 * 6 = 4.5 lies
// halfway from blue to magenta, hence red 0.5.
struct HsvCase {
  float h, s, v;
  Color rgb;
};

const HsvCase kHsvCases[] = {
    {0, 1, 1, {1, 0, 0}},
    {1.0f / 3, 1, 1, {0, 1, 0}},
    {2.0f / 3, 1, 1, {0, 0, 1}},
    {1.0f / 6, 1, 1, {1, 1, 0}},
    {0.5f, 0.5f, 1, {0.5f, 1, 1}},
    {0, 0, 0.5f, {0.5f, 0.5f, 0.5f}},
    {5.0f / 6, 1, 0.5f, {0.5f, 0, 0.5f}},
    {0.75f, 1, 1, {0.5f, 0, 1}},
};

TEST(Hsv, ToAndFromRgb) {
  for (const HsvCase& c : kHsvCases) {
    const std::string what = std::to_string(c.h) + "," + std::to_string(c.s) + "," + std::to_string(c.v);
    ExpectColorNear(Color::HSVToRGB(c.h, c.s, c.v), c.rgb, 1e-5f, what);
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(c.rgb, h, s, v);
    // Greys have no defined hue, so it is compared only when there is saturation.
    if (c.s > 0) {
      EXPECT_NEAR(h, c.h, 1e-5f) << what;
    }
    EXPECT_NEAR(s, c.s, 1e-5f) << what;
    EXPECT_NEAR(v, c.v, 1e-5f) << what;
  }
  ExpectColorNear(Color::HSVToRGB(1.0f, 1, 1), Color::red, 1e-5f, "hue wraps");
}

TEST(ColorOps, LerpAndArithmetic) {
  ExpectColorNear(Color::Lerp(Color::black, Color::white, 0.25f), Color(0.25f, 0.25f, 0.25f, 1), 1e-6f, "lerp");
  ExpectColorNear(Color::Lerp(Color::black, Color::white, 3), Color::white, 0, "clamped");
  ExpectColorNear(Color::LerpUnclamped(Color::clear, Color::white, 2), Color(2, 2, 2, 2), 1e-6f, "unclamped");
  ExpectColorNear(Color(0.2f, 0.4f, 0.6f, 1) * Color(0.5f, 0.5f, 2, 0.5f), Color(0.1f, 0.2f, 1.2f, 0.5f), 1e-6f, "*");
  // Alpha is added like the other channels and not clamped: 1 + 1 = 2.
  ExpectColorNear(Color::red + Color::blue, Color(1, 0, 1, 2), 0, "+");
  ExpectColorNear(2.0f * Color::gray, Color(1, 1, 1, 2), 0, "scale");
  EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-6f);
  EXPECT_EQ(Color::gray, Color::grey);
  EXPECT_EQ(Color::clear.a, 0.0f);
  EXPECT_EQ(Color::yellow.r, 1.0f);
  // Yellow's green is 235/255, not 1.
  EXPECT_NEAR(Color::yellow.g, 0.92156863f, 1e-6f);
}

}  // namespace
}  // namespace Engine
