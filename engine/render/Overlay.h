#pragma once
// Screen-space drawing for the UI: coloured and textured quads, sprites and text, in pixels
// with the origin at the bottom-left. Calls made during a frame are drawn after every
// camera, in call order, and then forgotten. Consecutive quads with the same texture and
// clip rectangle share one draw call.
#include <memory>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/TextLayout.h"

namespace Engine {

class Texture;
struct Sprite;
class RenderDevice;
struct RenderStats;

// How a filled image shows its `amount` (0..1).
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Overlay {
 public:
  static constexpr int kMaxQuads = 16384;
  static constexpr int kMaxClipDepth = 16;

  static void DrawRect(const Rect& rect, const Color& color);
  static void DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture, const Rect& uv = Rect(0, 0, 1, 1),
                          const Color& color = Color::white);
  static void DrawSprite(const Rect& rect, const Sprite& sprite, const Color& color = Color::white);
  // Nine-slice: the sprite's border (pixels) keeps its size, the middle stretches.
  static void DrawSpriteSliced(const Rect& rect, const Sprite& sprite, const Color& color = Color::white);
  // Part of the image: horizontal from the left, vertical from the bottom, radial clockwise
  // from the top (origin flips each: right, top, counter-clockwise).
  static void DrawSpriteFilled(const Rect& rect, const Sprite& sprite, const Color& color, FillMethod method,
                               float amount, bool flipOrigin = false);
  // Corners and uvs in order bottom-left, top-left, top-right, bottom-right (any convex quad).
  static void DrawQuad(const Vector2 corners[4], const Vector2 uvs[4], const std::shared_ptr<Texture>& texture,
                       const Color& color);
  // A laid-out text, moved by offset.
  static void DrawText(const TextLayout& layout, const Vector2& offset = Vector2(0.0f));
  static void DrawText(std::string_view text, const Rect& box, const TextSettings& settings);

  // Clips later draws to the rectangle (intersected with the enclosing clip).
  static void PushClipRect(const Rect& rect);
  static void PopClipRect();

  static int quadCount();
  static void Clear();
  // Engine-internal: draws and clears the frame's overlay.
  static void Render(RenderDevice& device, RenderStats& stats);
};

}  // namespace Engine
