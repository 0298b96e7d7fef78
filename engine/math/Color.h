#pragma once
// RGBA colour with float channels (usually 0..1) and its 8-bit form.
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

struct Color32;

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

  float grayscale() const;
  float maxColorComponent() const;

  static Color Lerp(const Color& a, const Color& b, float t);  // t clamped to [0, 1]
  static Color LerpUnclamped(const Color& a, const Color& b, float t);
  // h, s, v in [0, 1]; hue wraps.
  static Color HSVToRGB(float h, float s, float v);
  static void RGBToHSV(const Color& c, float& h, float& s, float& v);

  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
  Color operator/(float f) const { return {r / f, g / f, b / f, a / f}; }
  bool operator==(const Color& o) const = default;
};

inline Color operator*(float f, const Color& c) {
  return c * f;
}

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// The engine's yellow is slightly warm, not pure (1, 1, 0).
inline constexpr Color Color::yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
      : r(r_), g(g_), b(b_), a(a_) {}
  // Channels clamped to [0, 1], scaled by 255 and rounded (halves to even).
  static Color32 FromColor(const Color& c);
  Color ToColor() const;
  bool operator==(const Color32& o) const = default;
};

// Accepts "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits in either case) and a few colour
// names ("red", "grey", "orange", ...). On failure returns false and leaves `out` unchanged.
[[nodiscard]] bool TryParseHtmlString(std::string_view text, Color& out);
// "RRGGBB" / "RRGGBBAA", upper case, without '#'.
std::string ToHtmlStringRGB(const Color& c);
std::string ToHtmlStringRGBA(const Color& c);

}  // namespace Engine
