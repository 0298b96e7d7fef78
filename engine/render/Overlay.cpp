/*
 * Draw functions append quads to one shared state, and each quad goes through AddQuad, which adds
 * four vertices and extends or opens a batch: a run of quads with one texture and one clip. The
 * clip stack decides which rectangle a new quad is stamped with, so push, draw and pop must come
 * in that order. Render uploads the collected arrays as one mesh, issues one draw call per batch
 * and then clears the frame's data. The mesh, materials and index list stay for the next frame.
 */
#include "engine/render/Overlay.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

// Positions count quads, not indices; Render multiplies by 6, so firstQuad 3 starts at index 18.
struct Batch {
  std::shared_ptr<Texture> texture;
  int clip;  // index into clips, -1 none
  int firstQuad;
  int quadCount;
};

// vertices, uvs and colors grow in step, four entries per quad, so vertices.size() / 4 is the quad
// count everywhere.
struct State {
  std::vector<Vector3> vertices;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::vector<int> indices;
  std::vector<Batch> batches;
  std::vector<Rect> clips;     // every clip rect used this frame
  std::vector<int> clipStack;  // indices into clips
  std::vector<std::shared_ptr<Material>> materials;
  std::shared_ptr<Mesh> mesh;
  TextLayout scratch;
  bool warned = false;
};

State& S() {
  // Never destroyed: engine objects must not outlive the core's handle table at exit.
  static State& s = *new State();
  return s;
}

// Batches store an index rather than a pointer because clips may reallocate as it grows.
int CurrentClip() {
  return S().clipStack.empty() ? -1 : S().clipStack.back();
}

// The limit is tested before anything is written, so a dropped quad leaves no partial vertices and
// no empty batch. A null texture becomes the white one, which lets plain rectangles batch like
// textured quads.
void AddQuad(const Vector2 c[4], const Vector2 uv[4], const std::shared_ptr<Texture>& texture, const Color& color) {
  State& s = S();
  const int quads = static_cast<int>(s.vertices.size() / 4);
  if (quads >= Overlay::kMaxQuads) {
    if (!s.warned) Debug::LogWarning("Overlay: too many quads this frame; the rest is dropped");
    s.warned = true;
    return;
  }
  // When the conditional yields a temporary, binding it to this const reference keeps it alive
  // until the function returns.
  const std::shared_ptr<Texture>& tex =
      texture ? texture : std::static_pointer_cast<Texture>(Texture2D::whiteTexture());
  const int clip = CurrentClip();
  // Only the last batch may be extended, since joining an earlier one would change the draw order.
  // Textures A, B, A therefore make three batches.
  if (s.batches.empty() || s.batches.back().texture != tex || s.batches.back().clip != clip) {
    s.batches.push_back(Batch{tex, clip, quads, 0});
  }
  ++s.batches.back().quadCount;
  for (int k = 0; k < 4; ++k) {
    s.vertices.emplace_back(c[k], 0.0f);
    s.uvs.push_back(uv[k]);
    s.colors.push_back(color);
  }
}

}  // namespace

void Overlay::DrawQuad(const Vector2 corners[4], const Vector2 uvs[4], const std::shared_ptr<Texture>& texture,
                       const Color& color) {
  AddQuad(corners, uvs, texture, color);
}

void Overlay::DrawTexture(const Rect& r, const std::shared_ptr<Texture>& texture, const Rect& uv, const Color& color) {
  const Vector2 c[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  const Vector2 t[4] = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
  AddQuad(c, t, texture, color);
}

void Overlay::DrawRect(const Rect& rect, const Color& color) {
  DrawTexture(rect, nullptr, Rect(0, 0, 1, 1), color);
}

void Overlay::DrawSprite(const Rect& rect, const Sprite& sprite, const Color& color) {
  DrawTexture(rect, sprite.texture, sprite.uvRect(), color);
}

// Cuts the rectangle and the sprite at two inner lines per axis and draws up to nine cells, each
// pairing a screen cell with its uv cell.
void Overlay::DrawSpriteSliced(const Rect& r, const Sprite& sprite, const Color& color) {
  const Rect uv = sprite.uvRect();
  const float sw = sprite.rect.width > 0 ? sprite.rect.width : 1.0f,
              sh = sprite.rect.height > 0 ? sprite.rect.height : 1.0f;
  // Border sizes shrink together when the rectangle is smaller than the two borders.
  float l = sprite.border.x, b = sprite.border.y, rr = sprite.border.z, t = sprite.border.w;
  // With borders of 20 and 20 in a rectangle 30 wide, kx is 0.75: each border becomes 15 wide and
  // the middle column vanishes. Testing the sum against 0 prevents a division by zero.
  const float kx = l + rr > r.width && l + rr > 0 ? r.width / (l + rr) : 1.0f;
  const float ky = b + t > r.height && b + t > 0 ? r.height / (b + t) : 1.0f;
  const float xs[4] = {r.xMin(), r.xMin() + l * kx, r.xMax() - rr * kx, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b * ky, r.yMax() - t * ky, r.yMax()};
  // The uv cuts use the unscaled borders, so a shrunken border still shows all of its art. A
  // border of 16 on a sprite 64 wide takes a quarter of the uv width.
  const float us[4] = {uv.xMin(), uv.xMin() + uv.width * l / sw, uv.xMax() - uv.width * rr / sw, uv.xMax()};
  const float vs[4] = {uv.yMin(), uv.yMin() + uv.height * b / sh, uv.yMax() - uv.height * t / sh, uv.yMax()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Empty cells cost no quad; a sprite without borders is drawn as its middle cell alone.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      DrawTexture(Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]), sprite.texture,
                  Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]), color);
    }
}

void Overlay::DrawSpriteFilled(const Rect& r, const Sprite& sprite, const Color& color, FillMethod method, float amount,
                               bool flipOrigin) {
  amount = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount);
  if (amount <= 0.0f) return;
  const Rect uv = sprite.uvRect();
  // Maps a point of the full rectangle to the sprite's uv, so a partial fill crops the image
  // instead of squeezing it. A zero-sized axis uses the low uv edge.
  auto uvAt = [&](const Vector2& p) {
    return Vector2(uv.x + uv.width * (r.width != 0 ? (p.x - r.x) / r.width : 0.0f),
                   uv.y + uv.height * (r.height != 0 ? (p.y - r.y) / r.height : 0.0f));
  };
  if (method != FillMethod::Radial360) {
    Rect part = r;
    if (method == FillMethod::Horizontal) {
      part.width = r.width * amount;
      if (flipOrigin) part.x = r.xMax() - part.width;
    } else {
      part.height = r.height * amount;
      if (flipOrigin) part.y = r.yMax() - part.height;
    }
    const Vector2 a = uvAt(part.min()), b = uvAt(part.max());
    DrawTexture(part, sprite.texture, Rect::MinMaxRect(a.x, a.y, b.x, b.y), color);
    return;
  }
  // Radial: triangles from the centre to the rectangle's edge, split at the corners so that
  // each triangle's outer side lies on one edge. Angles run clockwise from straight up.
  const Vector2 c = r.center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  // Follows the ray at angle a to whichever comes first, a vertical or a horizontal side. The huge
  // value stands for a side parallel to the ray, so std::min picks the other one.
  auto edgePoint = [&](float a) {
    const Vector2 d(std::sin(a), std::cos(a));
    const float tx = d.x != 0.0f ? hw / std::fabs(d.x) : 1e30f, ty = d.y != 0.0f ? hh / std::fabs(d.y) : 1e30f;
    const Vector2 p = c + d * std::min(tx, ty);
    return flipOrigin ? Vector2(2.0f * c.x - p.x, p.y) : p;  // mirrored: counter-clockwise
  };
  // The angle from straight up to the top-right corner, 45 degrees for a square. With amount 0.5 a
  // square then gets three triangles: 0 to 45, 45 to 135 and 135 to 180 degrees.
  const float corner = std::atan2(hw, hh);
  const float twoPi = 6.28318530718f, pi = 3.14159265359f;
  const float breaks[5] = {corner, pi - corner, pi + corner, twoPi - corner, twoPi};
  const float end = amount * twoPi;
  float a0 = 0.0f;
  for (float b : breaks) {
    const float a1 = std::min(b, end);
    if (a1 > a0) {
      const Vector2 p0 = edgePoint(a0), p1 = edgePoint(a1);
      // Quads are indexed 0 1 2 and 0 2 3, so the repeated corner gives the second triangle no
      // area.
      const Vector2 corners[4] = {c, p0, p1, p1};  // a triangle as a quad with a repeated corner
      const Vector2 uvs[4] = {uvAt(c), uvAt(p0), uvAt(p1), uvAt(p1)};
      AddQuad(corners, uvs, sprite.texture, color);
    }
    a0 = b;
    if (b >= end) break;
  }
}

void Overlay::DrawText(const TextLayout& layout, const Vector2& offset) {
  std::shared_ptr<Texture> tex = layout.texture();
  for (const TextQuad& q : layout.quads()) {
    const Vector2 a = q.min + offset, b = q.max + offset;
    const Vector2 c[4] = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}};
    const Vector2 t[4] = {
        {q.uvMin.x, q.uvMin.y}, {q.uvMin.x, q.uvMax.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMax.x, q.uvMin.y}};
    AddQuad(c, t, tex, q.color);
  }
}

// All calls share one scratch layout. Its quads are copied into the vertex arrays at once, so the
// next call may overwrite it.
void Overlay::DrawText(std::string_view text, const Rect& box, const TextSettings& settings) {
  State& s = S();
  if (s.scratch.Build(text, settings, box)) DrawText(s.scratch);
}

// Stores the rectangle already cut to the enclosing clip, so the top of the stack alone describes
// the whole nesting. An outer x range of 0 to 100 and an inner one of 80 to 150 leave x 80, width
// 20; rectangles that don't meet get size zero, not a negative one.
void Overlay::PushClipRect(const Rect& rect) {
  State& s = S();
  if (static_cast<int>(s.clipStack.size()) >= kMaxClipDepth) {
    Debug::LogError("Overlay.PushClipRect: nested too deep");
    return;
  }
  Rect r = rect;
  if (!s.clipStack.empty()) {
    const Rect& o = s.clips[static_cast<std::size_t>(s.clipStack.back())];
    const float x0 = std::max(r.xMin(), o.xMin()), y0 = std::max(r.yMin(), o.yMin());
    const float x1 = std::min(r.xMax(), o.xMax()), y1 = std::min(r.yMax(), o.yMax());
    r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
  }
  s.clips.push_back(r);
  s.clipStack.push_back(static_cast<int>(s.clips.size()) - 1);
}

void Overlay::PopClipRect() {
  State& s = S();
  if (s.clipStack.empty()) {
    Debug::LogError("Overlay.PopClipRect without a matching push");
    return;
  }
  // Only the stack entry goes. The rectangle stays in clips because batches already recorded refer
  // to it until Render.
  s.clipStack.pop_back();
}

int Overlay::quadCount() {
  return static_cast<int>(S().vertices.size() / 4);
}

// Also empties the clip stack, so a push left open can't clip the next frame, and rearms the quad
// limit warning. Vectors keep their capacity, which spares allocations in later frames.
void Overlay::Clear() {
  State& s = S();
  s.vertices.clear();
  s.uvs.clear();
  s.colors.clear();
  s.batches.clear();
  s.clips.clear();
  s.clipStack.clear();
  s.warned = false;
}

void Overlay::Render(RenderDevice& device, RenderStats& stats) {
  State& s = S();
  // A frame without quads may still have pushed clips, so the state is reset here too.
  if (s.batches.empty()) {
    Clear();
    return;
  }
  if (!s.mesh) s.mesh = Mesh::Create("Overlay");
  const int quads = static_cast<int>(s.vertices.size() / 4);
  // The index pattern doesn't depend on the frame's content, so the list is rebuilt only when more
  // quads are needed than before. Quad 2 gets 8, 9, 10, 8, 10, 11.
  if (static_cast<int>(s.indices.size()) < quads * 6) {
    s.indices.clear();
    for (int q = 0; q < Overlay::kMaxQuads && static_cast<int>(s.indices.size()) < quads * 6; ++q) {
      const int b = q * 4;
      for (int k : {0, 1, 2, 0, 2, 3}) s.indices.push_back(b + k);
    }
  }
  Mesh& m = *s.mesh;
  m.SetVertices(s.vertices);
  m.SetUVs(s.uvs);
  m.SetColors(s.colors);
  // The list may be longer than this frame needs, so the count is passed explicitly.
  m.SetTriangles(s.indices.data(), quads * 6, 0);

  // Target and clear flags keep their defaults: the pass draws to the screen over what the cameras
  // left there.
  PassDesc pass;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  pass.viewport = Rect(0, 0, w, h);
  // One unit is one pixel with the origin at the bottom-left; the quads' z of 0 lies inside the -1
  // to 1 depth range.
  pass.viewProjection = glm::ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f);
  device.BeginPass(pass);
  static Shader* shader = Shader::Find("UI/Overlay");
  while (s.materials.size() < s.batches.size()) s.materials.push_back(Material::Create(shader));
  DrawCall call;
  call.mesh = s.mesh.get();
  for (std::size_t i = 0; i < s.batches.size(); ++i) {
    const Batch& b = s.batches[i];
    Material& mat = *s.materials[i];
    // Slot i keeps its material between frames, so a batch whose texture is unchanged needs no
    // update.
    if (mat.mainTexture() != b.texture.get()) mat.set_mainTexture(b.texture);
    call.material = &mat;
    call.firstIndex = b.firstQuad * 6;
    call.indexCount = b.quadCount * 6;
    // The pointer stays valid during the loop because nothing is added to clips before Clear.
    call.scissor = b.clip >= 0 ? &s.clips[static_cast<std::size_t>(b.clip)] : nullptr;
    device.Draw(call);
    ++stats.drawCalls;
    ++stats.overlayBatches;
    stats.triangles += b.quadCount * 2;
  }
  Clear();
}

}  // namespace Engine
