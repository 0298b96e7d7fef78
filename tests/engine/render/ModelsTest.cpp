#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Characters.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Every face of a closed convex-ish model must face away from its inside point.
void ExpectOutward(const Mesh& m, const Vector3& inside, const char* what) {
  const auto& v = m.vertices();
  const auto& t = m.GetTriangles(0);
  ASSERT_FALSE(t.empty()) << what;
  int inward = 0;
  for (std::size_t i = 0; i < t.size(); i += 3) {
    const Vector3 a = v[static_cast<std::size_t>(t[i])], b = v[static_cast<std::size_t>(t[i + 1])],
                  c = v[static_cast<std::size_t>(t[i + 2])];
    if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - inside) < 0.0f) ++inward;
  }
  EXPECT_EQ(inward, 0) << what;
  EXPECT_EQ(m.normals().size(), v.size()) << what;
}

TEST(ModelsTest, ShapesAreClosedOutwardAndSized) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vector3 inside;
    Vector3 size;
  } cases[] = {
      {"box", Models::Box(Vector3(2, 1, 3)), Vector3(0), Vector3(2, 1, 3)},
      {"cylinder", Models::Cylinder(0.5f, 2.0f, 12), Vector3(0, 1, 0), Vector3(1, 2, 1)},
      {"capsule", Models::Capsule(0.5f, 2.0f, 12, 4), Vector3(0, 1, 0), Vector3(1, 2, 1)},
      {"ellipsoid", Models::Ellipsoid(Vector3(1, 2, 3), 16, 8), Vector3(0), Vector3(2, 4, 6)},
  };
  for (const auto& c : cases) {
    ExpectOutward(*c.mesh, c.inside, c.name);
    const Vector3 s = c.mesh->bounds().size();
    EXPECT_NEAR(s.x, c.size.x, 0.02f) << c.name;
    EXPECT_NEAR(s.y, c.size.y, 0.02f) << c.name;
    EXPECT_NEAR(s.z, c.size.z, 0.02f) << c.name;
  }
}

TEST(ModelsTest, PlaneFacesUpAndFanHasOneTrianglePerSegment) {
  auto p = Models::Plane(4, 2);
  for (const auto& n : p->normals()) EXPECT_EQ(n, Vector3(0, 1, 0));
  auto fan = Models::Fan(3, 90, 44);  // an even count puts a ray straight ahead
  EXPECT_EQ(fan->vertexCount(), 46);
  EXPECT_EQ(fan->indexCount(), 44 * 3);
  for (const auto& n : fan->normals()) EXPECT_NEAR(n.y, 1.0f, 1e-5f) << "clockwise from above";
  EXPECT_NEAR(fan->bounds().max().z, 3.0f, 1e-4f);
}

class CharactersTest : public TestSupport::EngineTest {};

TEST_F(CharactersTest, BeanHasBodyVisorBackpackAndStencilVariant) {
  BeanParts bean = Characters::CreateBean(Color::red);
  ASSERT_NE(bean.body, nullptr);
  EXPECT_EQ(bean.body->sharedMaterial()->color(), Color::red);
  EXPECT_EQ(bean.body->sharedMaterial()->shader()->name(), "Lit/Flat");
  EXPECT_EQ(bean.visor->sharedMaterial()->shader()->name(), "Lit/Glass");
  EXPECT_EQ(bean.model->transform()->parent(), bean.root->transform());
  const Bounds b = bean.body->bounds();
  EXPECT_NEAR(b.min().y, 0.0f, 1e-4f) << "stands on the ground";
  EXPECT_GT(b.max().y, 1.1f);
  BeanParts remote = Characters::CreateBean(Color::blue, nullptr, true);
  EXPECT_EQ(remote.body->sharedMaterial()->shader()->name(), "Vision/StencilLit");
  EXPECT_EQ(remote.body->sharedMaterial()->renderQueue(), 3000);
  EXPECT_EQ(remote.visor->sharedMaterial()->shader()->name(), "Vision/StencilGlass");
  // Meshes are shared between characters; materials are not.
  EXPECT_EQ(bean.body->GetComponent<MeshFilter>()->sharedMesh(), remote.body->GetComponent<MeshFilter>()->sharedMesh());
  EXPECT_NE(bean.body->sharedMaterial(), remote.body->sharedMaterial());
  GameObject* ghost = Characters::CreateGhost(Color::green);
  EXPECT_EQ(ghost->GetComponent<MeshRenderer>()->sharedMaterial()->GetColor("_Color1"), Color::green);
}

}  // namespace
