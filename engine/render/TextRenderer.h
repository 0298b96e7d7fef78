#pragma once
// World-space text (floating nicknames): laid out in the object's local XY plane, readable
// from a camera looking along the object's +Z. One em of `fontSize` pixels is `characterSize`
// world units high.
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

namespace Engine {

class Font;

class TextRenderer final : public Renderer {
 public:
  TextRenderer();
  const std::string& text() const { return text_; }
  void set_text(std::string value);
  const Color& color() const { return color_; }
  void set_color(const Color& c);
  float fontSize() const { return fontSize_; }  // atlas pixels: sharpness, not world size
  void set_fontSize(float px);
  float characterSize() const { return characterSize_; }
  void set_characterSize(float worldUnits);
  TextAnchor anchor() const { return anchor_; }
  void set_anchor(TextAnchor a);
  // Wrap width in world units (0: no wrapping).
  float wrapWidth() const { return wrapWidth_; }
  void set_wrapWidth(float w);
  void set_font(std::shared_ptr<Font> f);

  Bounds bounds() const override;
  Mesh* MeshForCamera(const Camera& camera) override;
  // The laid-out text in local units, rebuilt when something changed.
  const TextLayout& layout();

 private:
  void Rebuild();
  std::string text_;
  Color color_ = Color::white;
  float fontSize_ = 48.0f;
  float characterSize_ = 0.3f;
  float wrapWidth_ = 0.0f;
  TextAnchor anchor_ = TextAnchor::MiddleCenter;
  std::shared_ptr<Font> font_;
  TextLayout layout_;
  std::shared_ptr<Mesh> mesh_;
  bool dirty_ = true;
  std::vector<Vector3> v_;
  std::vector<Vector2> uv_;
  std::vector<Color> c_;
  std::vector<int> t_;
};

}  // namespace Engine
