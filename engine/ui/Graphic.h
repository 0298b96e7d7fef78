#pragma once
// Things a canvas draws: the base Graphic (colour, tint from widget transitions, hit-testing),
// Image (sprite, simple or filled), RawImage (any texture, render textures included).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Overlay.h"
#include "engine/tween/Tween.h"

namespace Engine {

class Canvas;
class RectTransform;
class Texture;
struct Sprite;

struct UIDrawContext {
  float alpha = 1.0f;  // canvas groups above, multiplied
};

class Graphic : public Behaviour {
 public:
  RectTransform* rectTransform() const;
  Canvas* canvas() const;  // the nearest canvas above (or on) this object

  const Color& color() const { return color_; }
  void set_color(const Color& c) { color_ = c; }
  bool raycastTarget = true;

  // A multiplier set by widget transitions; fades over `duration` seconds of real time.
  const Color& tint() const { return tint_; }
  void CrossFadeColor(const Color& target, float duration);
  void CrossFadeAlpha(float alpha, float duration);

  // True when the screen point falls on this graphic.
  virtual bool Raycast(const Vector2& screenPoint) const;
  // Submits this graphic to the screen overlay.
  virtual void Draw(const UIDrawContext& context);
  // Size the graphic would like (sprite or text size); (-1, -1) when it has none.
  virtual Vector2 NaturalSize() const { return Vector2(-1.0f); }

 protected:
  void Awake() override;  // makes sure the object has its RectTransform
  void OnComponentDisabled() override;
  Color color_ = Color::white;
  Color tint_ = Color::white;
  Color fadeFrom_ = Color::white;
  Color fadeTo_ = Color::white;
  Tween fade_;
};

// Sliced keeps the sprite's border at its size (axis-aligned rectangles only).
enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void set_sprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;  // the overlay's enumeration
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float fillAmount() const { return fillAmount_; }
  void set_fillAmount(float v);  // clamped to [0, 1]

  Vector2 NaturalSize() const override;
  void Draw(const UIDrawContext& context) override;

  // The filled part of the unit square as a polygon (for tests and drawing): up to 10 points,
  // counter-clockwise; returns the count.
  int FillPolygon(Vector2 out[10]) const;

 private:
  std::shared_ptr<Sprite> sprite_;
  float fillAmount_ = 1.0f;
};

class RawImage : public Graphic {
 public:
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void set_texture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

  Vector2 NaturalSize() const override;
  void Draw(const UIDrawContext& context) override;

 private:
  std::shared_ptr<Texture> texture_;
};

}  // namespace Engine
