/*
 * Builds simple shapes and character parts as meshes. Most closed shapes collect loose triangles
 * in a Builder, which turns each one away from an inner point, and Finish then makes the mesh with
 * its normals. Round shapes pass a profile of radius and height to Lathe, which sweeps it around
 * Y. Plane, Quad and Fan skip the Builder and write their shared vertices and winding by hand, so
 * the order of their indices decides which side is the front.
 */
#include "engine/render/Models.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"

namespace Engine::Models {
namespace {

struct Builder {
  std::vector<Vector3> v;
  std::vector<int> t;
  // Adds the triangle with its winding fixed so that its normal points away from `inside`.
  void Tri(Vector3 a, Vector3 b, Vector3 c, const Vector3& inside) {
    const Vector3 n = glm::cross(b - a, c - a);
    const Vector3 out = (a + b + c) / 3.0f - inside;
    // For the first face of a box of size 2, the corners (-1,-1,-1), (1,-1,-1), (1,1,-1) give n =
    // (0,0,4), while out has z = -1. The dot product is -4, so b and c change places and the
    // normal points to -Z. Callers can therefore list corners in either direction.
    if (glm::dot(n, out) < 0.0f) std::swap(b, c);
    // Vertices are never shared between triangles, so RecalculateNormals leaves each face flat.
    const int base = static_cast<int>(v.size());
    v.push_back(a);
    v.push_back(b);
    v.push_back(c);
    t.push_back(base);
    t.push_back(base + 1);
    t.push_back(base + 2);
  }
  void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& inside) {
    // The corners must run around the edge, because the quad is split along the diagonal from a to
    // c.
    Tri(a, b, c, inside);
    Tri(a, c, d, inside);
  }
  std::shared_ptr<Mesh> Finish(const char* name) {
    auto m = Mesh::Create(name);
    // Vertices go in before triangles, because SetTriangles checks its indices against them.
    m->SetVertices(v);
    m->SetTriangles(t, 0);
    m->RecalculateNormals();
    return m;
  }
};

// Surface of revolution around Y from a profile of (radius, y) points, bottom to top.
// `inside(y)` gives the point each face must point away from.
void Lathe(Builder& b, const std::vector<Vector2>& profile, int segments, float midY, const Vector3& scale,
           const Vector3& offset) {
  // Each pair of neighbouring profile points forms a band, cut into one quad per segment. Angle 0
  // lies on +Z and grows toward +X. Scale applies before the offset, so the offset is in final
  // units.
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int s = 0; s < segments; ++s) {
      const float a0 = 2.0f * Mathf::kPI * static_cast<float>(s) / static_cast<float>(segments);
      const float a1 = 2.0f * Mathf::kPI * static_cast<float>(s + 1) / static_cast<float>(segments);
      auto P = [&](const Vector2& p, float a) {
        return offset + Vector3(std::sin(a) * p.x, p.y, std::cos(a) * p.x) * scale;
      };
      const Vector3 p00 = P(profile[i], a0), p01 = P(profile[i], a1);
      const Vector3 p10 = P(profile[i + 1], a0), p11 = P(profile[i + 1], a1);
      // One point serves the whole sweep, so the surface must face away from it everywhere.
      // Strongly hollow profiles would get wrongly turned triangles.
      const Vector3 inside = offset + Vector3(0.0f, midY, 0.0f) * scale;
      // At the axis two corners of the quad meet and one triangle has no area, so it is left out.
      // The limit isn't zero because the cosine of a float half pi comes out near 4e-8 in size. A
      // cylinder thus gets 4 triangles per segment: one for each cap and two for the wall.
      if (profile[i].x > 1e-5f) b.Tri(p00, p01, p11, inside);
      if (profile[i + 1].x > 1e-5f) b.Tri(p00, p11, p10, inside);
    }
  }
}

std::vector<Vector2> CapsuleProfile(float radius, float height, int rings) {
  std::vector<Vector2> p;
  // Radius 0.5 and height 2 leave a straight part of 1, with the half-spheres meeting it at y =
  // 0.5 and y = 1.5. If height is below twice the radius, this is 0 and the result is a sphere as
  // tall as twice the radius.
  const float straight = std::fmax(0.0f, height - 2.0f * radius);
  for (int i = 0; i <= rings; ++i) {  // bottom half-sphere
    const float a = -Mathf::kPI * 0.5f + Mathf::kPI * 0.5f * static_cast<float>(i) / static_cast<float>(rings);
    p.emplace_back(std::cos(a) * radius, radius + std::sin(a) * radius);
  }
  for (int i = 0; i <= rings; ++i) {  // top half-sphere
    const float a = Mathf::kPI * 0.5f * static_cast<float>(i) / static_cast<float>(rings);
    // The first point here has the same radius as the last one of the bottom half, so the band
    // between them becomes the straight wall.
    p.emplace_back(std::cos(a) * radius, radius + straight + std::sin(a) * radius);
  }
  return p;
}

}  // namespace

std::shared_ptr<Mesh> Box(const Vector3& size) {
  Builder b;
  const Vector3 h = size * 0.5f;
  const Vector3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                        {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
  for (const auto& f : faces) b.Quad(c[f[0]], c[f[1]], c[f[2]], c[f[3]], Vector3(0.0f));
  auto m = b.Finish("Box");
  // Per-face uvs: each quad's two triangles cover the unit square.
  std::vector<Vector2> uv;
  uv.assign(m->vertices().size(), Vector2(0.0f));
  // The 12 triangles have 36 unshared vertices, in runs of six for each face.
  for (std::size_t i = 0; i + 5 < uv.size(); i += 6) {
    uv[i] = {0, 0};
    uv[i + 1] = {0, 1};
    uv[i + 2] = {1, 1};
    uv[i + 3] = {0, 0};
    uv[i + 4] = {1, 1};
    uv[i + 5] = {1, 0};
  }
  m->SetUVs(uv);
  return m;
}

std::shared_ptr<Mesh> Plane(float width, float depth) {
  const float x = width * 0.5f, z = depth * 0.5f;
  auto m = Mesh::Create("Plane");
  // Set first, since the normals and uvs must match the vertex count.
  m->SetVertices(std::vector<Vector3>{{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}});
  m->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3}, 0);  // clockwise from above
  m->SetNormals(std::vector<Vector3>(4, Vector3(0, 1, 0)));
  m->SetUVs(std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  return m;
}

std::shared_ptr<Mesh> Quad(float width, float height) {
  const float x = width * 0.5f, y = height * 0.5f;
  auto m = Mesh::Create("Quad");
  m->SetVertices(std::vector<Vector3>{{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
  m->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3}, 0);  // clockwise seen from -Z
  m->SetNormals(std::vector<Vector3>(4, Vector3(0, 0, -1)));
  m->SetUVs(std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  return m;
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  Builder b;
  if (segments < 3) segments = 3;
  // The profile runs from the axis out along the bottom, up the wall and back to the axis, so both
  // caps are closed. The base rests on y = 0.
  Lathe(b, {{0, 0}, {radius, 0}, {radius, height}, {0, height}}, segments, height * 0.5f, Vector3(1.0f), Vector3(0.0f));
  return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
  Builder b;
  if (segments < 3) segments = 3;
  if (rings < 1) rings = 1;
  Lathe(b, CapsuleProfile(radius, height, rings), segments, height * 0.5f, Vector3(1.0f), Vector3(0.0f));
  return b.Finish("Capsule");
}

std::shared_ptr<Mesh> Ellipsoid(const Vector3& radii, int segments, int rings) {
  Builder b;
  std::vector<Vector2> p;
  for (int i = 0; i <= rings; ++i) {
    const float a = -Mathf::kPI * 0.5f + Mathf::kPI * static_cast<float>(i) / static_cast<float>(rings);
    p.emplace_back(std::cos(a), std::sin(a));
  }
  // A unit half-circle is swept and then stretched by the radii, which centres the shape on the
  // origin. Normals come from the stretched triangles, so uneven radii need no correction.
  Lathe(b, p, segments, 0.0f, radii, Vector3(0.0f));
  return b.Finish("Ellipsoid");
}

std::shared_ptr<Mesh> BeanBody() {
  Builder b;
  // Body: a capsule slightly wider at the bottom, resting on two stubby legs.
  std::vector<Vector2> body = {{0.0f, 0.22f},  {0.26f, 0.24f}, {0.36f, 0.32f}, {0.40f, 0.45f}, {0.40f, 0.80f},
                               {0.38f, 0.95f}, {0.32f, 1.07f}, {0.20f, 1.16f}, {0.0f, 1.20f}};
  Lathe(b, body, 14, 0.7f, Vector3(1.0f), Vector3(0.0f));
  const std::vector<Vector2> leg = {{0.0f, 0.0f}, {0.13f, 0.0f}, {0.14f, 0.14f}, {0.12f, 0.28f}, {0.0f, 0.30f}};
  // Each leg is its own sweep with its own inner point. The legs reach y = 0.30 while the body
  // begins at 0.22, so their tops are hidden inside it.
  Lathe(b, leg, 8, 0.15f, Vector3(1.0f), Vector3(-0.18f, 0.0f, 0.0f));
  Lathe(b, leg, 8, 0.15f, Vector3(1.0f), Vector3(0.18f, 0.0f, 0.0f));
  return b.Finish("Bean Body");
}

std::shared_ptr<Mesh> BeanVisor() {
  Builder b;
  std::vector<Vector2> p;
  for (int i = 0; i <= 6; ++i) {
    const float a = -Mathf::kPI * 0.5f + Mathf::kPI * static_cast<float>(i) / 6.0f;
    p.emplace_back(std::cos(a), std::sin(a));
  }
  // The centre lies at z = 0.32 and the depth radius is 0.14, so the front reaches 0.46. The body
  // is about 0.39 wide in radius at that height, so the visor stands out while its back is buried.
  Lathe(b, p, 12, 0.0f, Vector3(0.26f, 0.15f, 0.14f), Vector3(0.0f, 0.86f, 0.32f));
  return b.Finish("Bean Visor");
}

std::shared_ptr<Mesh> BeanBackpack() {
  Builder b;
  const Vector3 h(0.26f, 0.26f, 0.1f), o(0.0f, 0.62f, -0.42f);
  const Vector3 c[8] = {o + Vector3(-h.x, -h.y, -h.z), o + Vector3(h.x, -h.y, -h.z), o + Vector3(h.x, h.y, -h.z),
                        o + Vector3(-h.x, h.y, -h.z),  o + Vector3(-h.x, -h.y, h.z), o + Vector3(h.x, -h.y, h.z),
                        o + Vector3(h.x, h.y, h.z),    o + Vector3(-h.x, h.y, h.z)};
  const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
  // The inner point must be the box's own centre. Seen from the origin, the face at z = -0.32
  // would seem to point toward -Z and would be turned the wrong way.
  for (const auto& f : faces) b.Quad(c[f[0]], c[f[1]], c[f[2]], c[f[3]], o);
  return b.Finish("Bean Backpack");
}

std::shared_ptr<Mesh> Ghost() {
  Builder b;
  const std::vector<Vector2> top = {{0.40f, 0.55f}, {0.40f, 0.80f}, {0.38f, 0.95f},
                                    {0.32f, 1.07f}, {0.20f, 1.16f}, {0.0f, 1.20f}};
  // The profile starts at radius 0.40 instead of the axis, which leaves the bottom open for the
  // skirt to continue.
  Lathe(b, top, 14, 0.8f, Vector3(1.0f), Vector3(0.0f));
  // Skirt: tapering toward the bottom, its hem waving up and down around the body.
  const int seg = 14;
  for (int s = 0; s < seg; ++s) {
    const float a0 = 2.0f * Mathf::kPI * static_cast<float>(s) / seg;
    const float a1 = 2.0f * Mathf::kPI * static_cast<float>(s + 1) / seg;
    const float y0 = 0.25f + ((s % 2) == 0 ? 0.0f : 0.1f), y1 = 0.25f + (((s + 1) % 2) == 0 ? 0.0f : 0.1f);
    const Vector3 u0(std::sin(a0) * 0.40f, 0.55f, std::cos(a0) * 0.40f),
        u1(std::sin(a1) * 0.40f, 0.55f, std::cos(a1) * 0.40f);
    const Vector3 d0(std::sin(a0) * 0.30f, y0, std::cos(a0) * 0.30f),
        d1(std::sin(a1) * 0.30f, y1, std::cos(a1) * 0.30f);
    // Nothing closes the underside, so the skirt is an open shell.
    b.Quad(u0, u1, d1, d0, Vector3(0.0f, 0.6f, 0.0f));
  }
  return b.Finish("Ghost");
}

std::shared_ptr<Mesh> Fan(float radius, float angleDegrees, int segments) {
  if (segments < 1) segments = 1;
  std::vector<Vector3> v;
  std::vector<int> t;
  v.emplace_back(0.0f, 0.0f, 0.0f);
  for (int i = 0; i <= segments; ++i) {
    // The fan is centred on +Z: 90 degrees in 2 segments puts rim points at -45, 0 and 45 degrees.
    const float a = glm::radians(-angleDegrees * 0.5f + angleDegrees * static_cast<float>(i) / segments);
    v.emplace_back(std::sin(a) * radius, 0.0f, std::cos(a) * radius);  // clockwise from above
  }
  for (int i = 0; i < segments; ++i) {
    t.push_back(0);
    // Vertex 0 is the centre and rim points start at 1, so 2 segments give (0, 1, 2) and (0, 2,
    // 3). There is one more rim point than segments, which keeps i + 2 in range.
    t.push_back(i + 1);
    t.push_back(i + 2);
  }
  auto m = Mesh::Create("Fan");
  m->SetVertices(v);
  m->SetTriangles(t, 0);
  m->RecalculateNormals();
  return m;
}

}  // namespace Engine::Models
