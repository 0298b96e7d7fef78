#include "engine/render/Overlay.h"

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

struct Batch {
  std::shared_ptr<Texture> texture;
  int clip;  // index into clips, -1 none
  int firstQuad;
  int quadCount;
};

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

int CurrentClip() {
  return S().clipStack.empty() ? -1 : S().clipStack.back();
}

void AddQuad(const Vector2 c[4], const Vector2 uv[4], const std::shared_ptr<Texture>& texture, const Color& color) {
  State& s = S();
  const int quads = static_cast<int>(s.vertices.size() / 4);
  if (quads >= Overlay::kMaxQuads) {
    if (!s.warned) Debug::LogWarning("Overlay: too many quads this frame; the rest is dropped");
    s.warned = true;
    return;
  }
  const std::shared_ptr<Texture>& tex =
      texture ? texture : std::static_pointer_cast<Texture>(Texture2D::whiteTexture());
  const int clip = CurrentClip();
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

void Overlay::DrawText(std::string_view text, const Rect& box, const TextSettings& settings) {
  State& s = S();
  if (s.scratch.Build(text, settings, box)) DrawText(s.scratch);
}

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
  s.clipStack.pop_back();
}

int Overlay::quadCount() {
  return static_cast<int>(S().vertices.size() / 4);
}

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
  if (s.batches.empty()) {
    Clear();
    return;
  }
  if (!s.mesh) s.mesh = Mesh::Create("Overlay");
  const int quads = static_cast<int>(s.vertices.size() / 4);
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
  m.SetTriangles(s.indices.data(), quads * 6, 0);

  PassDesc pass;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  pass.viewport = Rect(0, 0, w, h);
  pass.viewProjection = glm::ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f);
  device.BeginPass(pass);
  static Shader* shader = Shader::Find("UI/Overlay");
  while (s.materials.size() < s.batches.size()) s.materials.push_back(Material::Create(shader));
  DrawCall call;
  call.mesh = s.mesh.get();
  for (std::size_t i = 0; i < s.batches.size(); ++i) {
    const Batch& b = s.batches[i];
    Material& mat = *s.materials[i];
    if (mat.mainTexture() != b.texture.get()) mat.set_mainTexture(b.texture);
    call.material = &mat;
    call.firstIndex = b.firstQuad * 6;
    call.indexCount = b.quadCount * 6;
    call.scissor = b.clip >= 0 ? &s.clips[static_cast<std::size_t>(b.clip)] : nullptr;
    device.Draw(call);
    ++stats.drawCalls;
    ++stats.overlayBatches;
    stats.triangles += b.quadCount * 2;
  }
  Clear();
}

}  // namespace Engine
