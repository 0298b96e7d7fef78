// Drawing of UI graphics through the render module's screen overlay. Overlay canvases live in
// screen pixels, so world corners are overlay coordinates as they are.
#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace Engine {
namespace {

// Corners of the unit square mapped onto a quad (bl, tl, tr, br).
Vector2 OnQuad(const Vector2 q[4], const Vector2& p) {
  // Starts at the bottom left and adds p.x of the bottom edge and p.y of the left edge, so rotated
  // rectangles work too. q[2] is not read: (1, 1) reaches it by adding both edges.
  return q[0] + (q[3] - q[0]) * p.x + (q[1] - q[0]) * p.y;
}

void Corners(const RectTransform* rt, Vector2 out[4]) {
  Vector3 c[4];
  rt->GetWorldCorners(c);
  for (int i = 0; i < 4; ++i) out[i] = Vector2(c[i].x, c[i].y);
}

Color Faded(const Color& c, float alpha) {
  return Color(c.r, c.g, c.b, c.a * alpha);
}

}  // namespace

// Shapes are worked out in the unit square and mapped twice, onto the quad for position and into
// the sprite's uv rectangle for texture. A partial fill therefore crops the picture instead of
// squeezing it.
void Image::Draw(const UIDrawContext& context) {
  const Color c = Faded(color_ * tint_, context.alpha);
  if (c.a <= 0.0f) return;
  Vector2 quad[4];
  Corners(rectTransform(), quad);
  if (preserveAspect && sprite_ && sprite_->rect.height > 0.0f) {
    // Shrink one side so the sprite keeps its proportions, centred.
    const float aspect = sprite_->rect.width / sprite_->rect.height;
    const float w = glm::length(quad[3] - quad[0]), h = glm::length(quad[1] - quad[0]);
    if (w > 0.0f && h > 0.0f) {
      Vector2 lo(0.0f), hi(1.0f);
      if (w / h > aspect) {
        // Too wide: a square sprite in a 200 by 100 box keeps 1 * 100 / 200 = 0.5 of the width,
        // from 0.25 to 0.75.
        const float keep = aspect * h / w;
        lo.x = 0.5f - keep * 0.5f;
        hi.x = 0.5f + keep * 0.5f;
      } else {
        // Too tall: a square sprite in a 100 by 200 box keeps 100 / (1 * 200) = 0.5 of the height.
        const float keep = w / (aspect * h);
        lo.y = 0.5f - keep * 0.5f;
        hi.y = 0.5f + keep * 0.5f;
      }
      // Computed into a separate array because OnQuad reads the old corners; writing straight into
      // quad would distort the later ones.
      const Vector2 q[4] = {OnQuad(quad, lo), OnQuad(quad, {lo.x, hi.y}), OnQuad(quad, hi), OnQuad(quad, {hi.x, lo.y})};
      for (int i = 0; i < 4; ++i) quad[i] = q[i];
    }
  }
  if (type == ImageType::Sliced && sprite_) {
    Overlay::DrawSpriteSliced(rectTransform()->worldRect(), *sprite_, c);
    return;
  }
  const std::shared_ptr<Texture> texture = sprite_ ? sprite_->texture : Texture2D::whiteTexture();
  const Rect uv = sprite_ ? sprite_->uvRect() : Rect(0, 0, 1, 1);
  Vector2 poly[10];
  const int n = FillPolygon(poly);
  // Fewer than three points enclose no area, so there is nothing to draw.
  if (n < 3) return;
  auto uvOf = [&](const Vector2& p) { return Vector2(uv.x + uv.width * p.x, uv.y + uv.height * p.y); };
  if (n == 4) {
    // poly is bl, br, tr, tl; the overlay wants bl, tl, tr, br.
    const Vector2 pts[4] = {poly[0], poly[3], poly[2], poly[1]};
    Vector2 corners[4], uvs[4];
    for (int i = 0; i < 4; ++i) {
      corners[i] = OnQuad(quad, pts[i]);
      uvs[i] = uvOf(pts[i]);
    }
    Overlay::DrawQuad(corners, uvs, texture, c);
    return;
  }
  // Five points give triangles 0-1-2, 0-2-3 and 0-3-4, all sharing poly[0].
  for (int i = 1; i + 1 < n; ++i) {  // a fan of triangles, each a quad with a doubled corner
    const Vector2 pts[4] = {poly[0], poly[i], poly[i + 1], poly[i + 1]};
    Vector2 corners[4], uvs[4];
    for (int k = 0; k < 4; ++k) {
      corners[k] = OnQuad(quad, pts[k]);
      uvs[k] = uvOf(pts[k]);
    }
    Overlay::DrawQuad(corners, uvs, texture, c);
  }
}

void RawImage::Draw(const UIDrawContext& context) {
  const Color c = Faded(color_ * tint_, context.alpha);
  if (c.a <= 0.0f) return;
  Vector2 quad[4];
  Corners(rectTransform(), quad);
  const Vector2 uvs[4] = {{uvRect.xMin(), uvRect.yMin()},
                          {uvRect.xMin(), uvRect.yMax()},
                          {uvRect.xMax(), uvRect.yMax()},
                          {uvRect.xMax(), uvRect.yMin()}};
  std::shared_ptr<Texture> texture = texture_;
  // Without a texture the white one leaves a plain rectangle in the tint colour.
  if (!texture) texture = Texture2D::whiteTexture();
  Overlay::DrawQuad(quad, uvs, texture, c);
}

void Text::Draw(const UIDrawContext& context) {
  if (text_.empty()) return;
  // Lays the text out at its on-screen size: font size 14 under a scale of 2 is built at 28,
  // inside the world rectangle.
  TextSettings s = Settings(transform()->lossyScale().x);
  s.color = Faded(s.color, context.alpha);
  if (s.color.a <= 0.0f || s.font == nullptr) return;
  if (layout_.Build(text_, s, rectTransform()->worldRect())) Overlay::DrawText(layout_);
}

// Draws a highlight between the two positions when they differ, otherwise a thin caret. The
// positions are byte offsets into the text and may come in either order, hence the min and max.
void InputField::DrawCaret() const {
  Text* t = textComponent_.get();
  if (t == nullptr || !CaretVisible()) return;
  const Rect box = t->rectTransform()->worldRect();
  const float scale = t->transform()->lossyScale().x;
  // Font size 14 at scale 2 gives 14 * 2 * 1.2 = 33.6; in a box 60 high the strip then starts 13.2
  // above box.y.
  const float lineHeight = static_cast<float>(t->fontSize()) * scale * 1.2f;
  const float y = box.y + (box.height - lineHeight) * 0.5f;
  // MeasurePrefix works in unscaled canvas units, so its result is scaled to match the world
  // rectangle.
  const float a = t->MeasurePrefix(std::min(anchor_, focus_)) * scale;
  const float b = t->MeasurePrefix(std::max(anchor_, focus_)) * scale;
  if (anchor_ != focus_) {
    Overlay::DrawRect(Rect(box.x + a, y, b - a, lineHeight), Color(0.65f, 0.8f, 1.0f, 0.6f));
  } else {
    // The width never falls below one unit: at scale 0.3 the computed 0.6 becomes 1.
    Overlay::DrawRect(Rect(box.x + a, y, std::max(1.0f, scale * 2.0f), lineHeight), t->color());
  }
}

bool UISystem::drawing() {
  return Graphics::initialized() && !Graphics::isNull();
}

void UISystem::Draw() {
  if (!drawing()) return;
  bool clipped = false;
  Rect clip;
  for (const UIElement& e : elements()) {
    // Neighbouring elements with the same clip share one push. The old clip is popped before the
    // next is pushed, so this loop holds at most one at a time.
    if (e.clipped != clipped || (e.clipped && !(e.clip == clip))) {
      if (clipped) Overlay::PopClipRect();
      if (e.clipped) Overlay::PushClipRect(e.clip);
      clipped = e.clipped;
      clip = e.clip;
    }
    Graphic* graphic = e.graphic.get();
    // Skipped only after the clip is updated, so the tracked clip still matches what was pushed.
    if (graphic == nullptr) continue;
    UIDrawContext context;
    context.alpha = e.alpha;
    graphic->Draw(context);
  }
  // Balances the last push when the final element was clipped.
  if (clipped) Overlay::PopClipRect();
  if (InputField* field = InputField::focused()) field->DrawCaret();
}

}  // namespace Engine
