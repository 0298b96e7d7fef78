/*
 * Draws text as a mesh of coloured quads in the object's local space. Setters only mark the layout
 * dirty; the next call to layout, bounds or MeshForCamera rebuilds it, so several changes cost one
 * rebuild. Rebuild lays the text out in pixels, scales the quads to world units, and points the
 * material at the font atlas.
 */
#include "engine/render/TextRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Font.h"

namespace Engine {

TextRenderer::TextRenderer() {
  auto m = Material::Create("Text");
  set_sharedMaterial(m);
}

void TextRenderer::set_text(std::string value) {
  if (value == text_) return;
  text_ = std::move(value);
  dirty_ = true;
}
void TextRenderer::set_color(const Color& c) {
  if (c == color_) return;
  color_ = c;
  dirty_ = true;
}
void TextRenderer::set_fontSize(float px) {
  // Keeps the divisor in Rebuild at 1 or more; a NaN also ends up as 1.
  fontSize_ = px > 1.0f ? px : 1.0f;
  dirty_ = true;
}
void TextRenderer::set_characterSize(float w) {
  characterSize_ = w;
  dirty_ = true;
}
void TextRenderer::set_anchor(TextAnchor a) {
  anchor_ = a;
  dirty_ = true;
}
void TextRenderer::set_wrapWidth(float w) {
  wrapWidth_ = w;
  dirty_ = true;
}
void TextRenderer::set_font(std::shared_ptr<Font> f) {
  font_ = std::move(f);
  dirty_ = true;
}

const TextLayout& TextRenderer::layout() {
  if (dirty_) Rebuild();
  return layout_;
}

void TextRenderer::Rebuild() {
  dirty_ = false;
  if (!mesh_) mesh_ = Mesh::Create("Text");
  const float unitsPerPixel = characterSize_ / fontSize_;
  TextSettings s;
  s.font = font_.get();
  s.fontSize = fontSize_;
  s.color = color_;
  s.alignment = anchor_;
  s.wrap = wrapWidth_ > 0.0f;
  // The layout works in pixels, so the wrap width is converted. At font size 48 and character size
  // 0.3 a pixel is 0.00625 units, and a wrap width of 3 becomes 480 pixels, centred on x = 0.
  const float w = wrapWidth_ / unitsPerPixel;
  // A zero-size box at the origin: the anchor says which point of the text sits there.
  layout_.Build(text_, s, Rect(-w * 0.5f, 0.0f, w, 0.0f));
  v_.clear();
  uv_.clear();
  c_.clear();
  t_.clear();
  for (const TextQuad& q : layout_.quads()) {
    const int base = static_cast<int>(v_.size());
    const Vector2 a = q.min * unitsPerPixel, b = q.max * unitsPerPixel;
    // Corners run bottom left, top left, top right, bottom right; the UVs below must keep that
    // order. The second quad has base 4 and uses indices 4, 5, 6 and 4, 6, 7.
    v_.insert(v_.end(), {Vector3(a.x, a.y, 0), Vector3(a.x, b.y, 0), Vector3(b.x, b.y, 0), Vector3(b.x, a.y, 0)});
    uv_.insert(uv_.end(), {Vector2(q.uvMin.x, q.uvMin.y), Vector2(q.uvMin.x, q.uvMax.y), Vector2(q.uvMax.x, q.uvMax.y),
                           Vector2(q.uvMax.x, q.uvMin.y)});
    c_.insert(c_.end(), {q.color, q.color, q.color, q.color});
    for (int k : {0, 1, 2, 0, 2, 3}) t_.push_back(base + k);
  }
  mesh_->SetVertices(v_);
  mesh_->SetUVs(uv_);
  mesh_->SetColors(c_);
  mesh_->SetTriangles(t_, 0);
  if (layout_.texture()) {
    Material* m = sharedMaterial();
    // Assigns the texture only when the atlas has changed.
    if (m != nullptr && m->mainTexture() != layout_.texture().get()) m->set_mainTexture(layout_.texture());
  }
}

Bounds TextRenderer::bounds() const {
  // Bounds must match the current text, so a pending rebuild runs here even though the method is
  // const.
  const_cast<TextRenderer*>(this)->layout();
  const Transform* t = transform();
  if (!mesh_ || t == nullptr) return Bounds();
  return TransformBounds(mesh_->bounds(), t->localToWorldMatrix());
}

Mesh* TextRenderer::MeshForCamera(const Camera&) {
  layout();
  return mesh_.get();
}

}  // namespace Engine
