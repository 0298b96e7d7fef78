/*
 * Turns widget transitions into a fading tint, and sprite or texture settings into natural sizes
 * and fill shapes. Both fade calls end in CrossFadeColor, where a single tween, fade_, moves tint_
 * from fadeFrom_ to fadeTo_; disabling the component completes a fade still under way. NaturalSize
 * gives negative values when nothing is assigned, which layout reads as no opinion.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform* Graphic::rectTransform() const {
  return RectTransform::Of(gameObject());
}

Canvas* Graphic::canvas() const {
  return gameObject()->GetComponentInParent<Canvas>(true);
}

void Graphic::Awake() {
  RectTransform::Of(gameObject());
}

bool Graphic::Raycast(const Vector2& screenPoint) const {
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint);
}

void Graphic::Draw(const UIDrawContext&) {}

void Graphic::CrossFadeColor(const Color& target, float duration) {
  // Killing the old fade leaves tint_ at the colour it had reached, so the next fade starts there
  // without a jump.
  fade_.Kill();
  // Written as a negated test so that a NaN duration also takes the immediate path.
  if (!(duration > 0.0f) || !isActiveAndEnabled()) {
    tint_ = target;
    return;
  }
  fadeFrom_ = tint_;
  fadeTo_ = target;
  // Captures only `this`, so the function fits its small buffer: a fade does not allocate.
  fade_ = Tweens::Value(
              0.0f, 1.0f, duration, [this](float u) { tint_ = Color::LerpUnclamped(fadeFrom_, fadeTo_, u); }, this)
              .SetEase(Ease::Linear)
              .SetUpdate(true);
}

void Graphic::CrossFadeAlpha(float alpha, float duration) {
  Color target = tint_;
  target.a = alpha;
  CrossFadeColor(target, duration);
}

void Graphic::OnComponentDisabled() {
  Behaviour::OnComponentDisabled();
  if (fade_.IsActive()) fade_.Complete();
}

void Image::set_fillAmount(float v) {
  // std::clamp would pass NaN through, so non-finite input is caught first; infinity therefore
  // gives 0, not 1.
  fillAmount_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

Vector2 Image::NaturalSize() const {
  if (!sprite_) return Vector2(-1.0f);
  return Vector2(sprite_->rect.width, sprite_->rect.height);
}

int Image::FillPolygon(Vector2 out[10]) const {
  const float f = type == ImageType::Filled ? fillAmount_ : 1.0f;
  if (f <= 0.0f) return 0;
  if (type != ImageType::Filled || fillMethod != FillMethod::Radial360 || f >= 1.0f) {
    float x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (type == ImageType::Filled && fillMethod == FillMethod::Horizontal) {
      if (fillOrigin == 1)
        x0 = 1.0f - f;
      else
        x1 = f;
    } else if (type == ImageType::Filled && fillMethod == FillMethod::Vertical) {
      if (fillOrigin == 1)
        y0 = 1.0f - f;
      else
        y1 = f;
    }
    out[0] = {x0, y0};
    out[1] = {x1, y0};
    out[2] = {x1, y1};
    out[3] = {x0, y1};
    return 4;
  }
  // Radial: a pie from the centre, starting at the origin's edge middle, turning by f * 360.
  const float startDeg[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
  const float start = startDeg[std::clamp(fillOrigin, 0, 3)] * 3.14159265f / 180.0f;
  const float dir = fillClockwise ? -1.0f : 1.0f;
  // With f = 0.25, origin 0 and clockwise fill, the start is 270 degrees and the sweep 90. Only
  // the corner 45 degrees along is passed, giving (0.5, 0.5), (0.5, 0), (0, 0), (0, 0.5).
  const float sweep = f * 2.0f * 3.14159265f;
  int n = 0;
  out[n++] = {0.5f, 0.5f};
  // Points on the square's border at the start, at every corner passed, and at the end.
  auto onSquare = [](float a) {
    const float c = std::cos(a), s = std::sin(a);
    // Dividing by the larger component pushes the circle point out to the square's border: 45
    // degrees gives (1, 1).
    const float m = std::max(std::fabs(c), std::fabs(s));
    return Vector2(0.5f + 0.5f * c / m, 0.5f + 0.5f * s / m);
  };
  out[n++] = onSquare(start);
  const float corners[4] = {0.25f, 0.75f, 1.25f, 1.75f};  // corner angles / pi
  // The corners passed on the way, in sweep order.
  float rels[4];
  for (int i = 0; i < 4; ++i) {
    float rel = dir * (corners[i] * 3.14159265f - start);
    rel = std::fmod(rel, 2.0f * 3.14159265f);
    // fmod keeps the sign of its input, so negative angles are shifted into one positive turn
    // before sorting.
    if (rel < 0) rel += 2.0f * 3.14159265f;
    rels[i] = rel;
  }
  std::sort(rels, rels + 4);
  for (float rel : rels)
    if (rel > 1e-5f && rel < sweep) out[n++] = onSquare(start + dir * rel);
  out[n++] = onSquare(start + dir * sweep);
  return n;
}

Vector2 RawImage::NaturalSize() const {
  if (!texture_) return Vector2(-1.0f);
  return Vector2(texture_->width() * uvRect.width, texture_->height() * uvRect.height);
}

}  // namespace Engine
