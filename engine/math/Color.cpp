/*
 * Blends colours, converts them between RGB and HSV, and reads and writes them as HTML-style text.
 * Text passes through the 8-bit Color32 in both directions: parsing builds bytes and then divides
 * by 255, while writing clamps and rounds floats to bytes before producing hex digits. Writing
 * therefore loses values outside 0..1 and anything finer than 1/255, but a colour that came from
 * bytes returns to the same bytes.
 */
#include "engine/math/Color.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {

namespace {
// Clamping comes first so that the result fits a byte: 1.5 gives 255 and -0.2 gives 0. A NaN
// passes through the clamp, and RoundToInt turns it into 0.
std::uint8_t ToByte(float channel) {
  return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(channel) * 255.0f));
}

// Returns -1 for a non-hex character, which TryParseHtmlString uses to reject the text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Folds only ASCII A to Z, so matching does not depend on the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

struct NamedColor {
  std::string_view name;
  Color32 value;
};

// Alpha is left at its default of 255. These values differ from the Color constants in places:
// "green" here is (0, 128, 0), while Color::green is full green, called "lime" here.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"red", {255, 0, 0}},           {"cyan", {0, 255, 255}},    {"blue", {0, 0, 255}},       {"darkblue", {0, 0, 160}},
    {"lightblue", {173, 216, 230}}, {"purple", {128, 0, 128}},  {"yellow", {255, 255, 0}},   {"lime", {0, 255, 0}},
    {"fuchsia", {255, 0, 255}},     {"white", {255, 255, 255}}, {"silver", {192, 192, 192}}, {"grey", {128, 128, 128}},
    {"gray", {128, 128, 128}},      {"black", {0, 0, 0}},       {"orange", {255, 165, 0}},   {"brown", {165, 42, 42}},
    {"maroon", {128, 0, 0}},        {"green", {0, 128, 0}},     {"olive", {128, 128, 0}},    {"navy", {0, 0, 128}},
    {"teal", {0, 128, 128}},        {"aqua", {0, 255, 255}},    {"magenta", {255, 0, 255}},
}};

std::string Hex(const Color32& c, bool alpha) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(8);
  const std::uint8_t channels[4] = {c.r, c.g, c.b, c.a};
  for (int i = 0; i < (alpha ? 4 : 3); ++i) {
    // High four bits first: 173 is 10 * 16 + 13, written "AD".
    s.push_back(kDigits[channels[i] >> 4]);
    s.push_back(kDigits[channels[i] & 15]);
  }
  return s;
}
}  // namespace

float Color::grayscale() const {
  return 0.299f * r + 0.587f * g + 0.114f * b;
}

float Color::maxColorComponent() const {
  return std::max({r, g, b});
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Color Color::LerpUnclamped(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Splits the hue circle into six sectors, in each of which one channel holds v, one holds p and
// one ramps between them. For h = 0.25, s = 1, v = 1, hue is 1.5, so sector is 1, f is 0.5 and the
// result is (0.5, 1, 0).
Color Color::HSVToRGB(float h, float s, float v) {
  if (s <= 0.0f) return {v, v, v, 1.0f};
  const float hue = Mathf::Repeat(h, 1.0f) * 6.0f;
  // Repeat can return exactly 1, making hue 6; the cap keeps that in the last sector with f = 1,
  // which yields the same colour as hue 0.
  const int sector = std::min(static_cast<int>(std::floor(hue)), 5);
  const float f = hue - static_cast<float>(sector);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0:
      return {v, t, p, 1.0f};
    case 1:
      return {q, v, p, 1.0f};
    case 2:
      return {p, v, t, 1.0f};
    case 3:
      return {p, q, v, 1.0f};
    case 4:
      return {t, p, v, 1.0f};
    default:
      return {v, p, q, 1.0f};
  }
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  const float mx = std::max({c.r, c.g, c.b});
  const float mn = std::min({c.r, c.g, c.b});
  const float delta = mx - mn;
  v = mx;
  s = mx > 0.0f ? delta / mx : 0.0f;
  // Greys have no hue, and returning here also avoids dividing by zero below.
  if (delta <= 0.0f) {
    h = 0.0f;
    return;
  }
  float hue;
  if (mx == c.r) {
    hue = (c.g - c.b) / delta;
  } else if (mx == c.g) {
    hue = 2.0f + (c.b - c.r) / delta;
  } else {
    hue = 4.0f + (c.r - c.g) / delta;
  }
  // Hue is negative when red is largest and blue exceeds green: (1, 0, 0.5) gives -0.5, which
  // wraps to about 0.917.
  h = Mathf::Repeat(hue / 6.0f, 1.0f);
  // A tiny negative hue can round up to exactly 1 when wrapped; 0 is the same hue and keeps h
  // below 1.
  if (h >= 1.0f) h = 0.0f;
}

Color32 Color32::FromColor(const Color& c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color Color32::ToColor() const {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool TryParseHtmlString(std::string_view text, Color& out) {
  if (text.empty()) return false;
  if (text[0] != '#') {
    for (const NamedColor& named : kNamedColors) {
      if (EqualsIgnoreCase(text, named.name)) {
        out = named.value.ToColor();
        return true;
      }
    }
    return false;
  }
  const std::string_view hex = text.substr(1);
  const size_t n = hex.size();
  // These four lengths also guarantee that the digits fit in values.
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  int values[8];
  for (size_t i = 0; i < n; ++i) {
    values[i] = HexDigit(hex[i]);
    if (values[i] < 0) return false;
  }
  // Alpha starts opaque, for the forms that carry no alpha digits.
  std::uint8_t channels[4] = {0, 0, 0, 255};
  const bool shortForm = n <= 4;
  const size_t count = shortForm ? n : n / 2;
  for (size_t i = 0; i < count; ++i) {
    // A short digit stands for itself twice: "F" is 0xFF.
    channels[i] = static_cast<std::uint8_t>(shortForm ? values[i] * 17 : values[2 * i] * 16 + values[2 * i + 1]);
  }
  out = Color32(channels[0], channels[1], channels[2], channels[3]).ToColor();
  return true;
}

std::string ToHtmlStringRGB(const Color& c) {
  return Hex(Color32::FromColor(c), false);
}

std::string ToHtmlStringRGBA(const Color& c) {
  return Hex(Color32::FromColor(c), true);
}

}  // namespace Engine
