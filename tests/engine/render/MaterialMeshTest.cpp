#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class MaterialTest : public TestSupport::EngineTest {};

TEST_F(MaterialTest, MaterialGivesTheRendererItsOwnCopySharedMaterialDoesNot) {
  auto shared = Material::Create("Lit/Flat");
  shared->set_color(Color::red);
  auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
  a->set_sharedMaterial(shared);
  b->set_sharedMaterial(shared);

  b->sharedMaterial()->set_color(Color::blue);  // edits the shared asset: both see it
  EXPECT_EQ(a->sharedMaterial()->color(), Color::blue);

  Material* own = a->material();
  ASSERT_NE(own, shared.get());
  EXPECT_EQ(own->color(), Color::blue) << "the copy starts with the shared values";
  EXPECT_EQ(a->material(), own) << "copied once, then reused";
  EXPECT_EQ(a->sharedMaterial(), own) << "after the copy, sharedMaterial reads the copy";
  own->set_color(Color::green);
  EXPECT_EQ(shared->color(), Color::blue) << "the shared material is untouched";
  EXPECT_EQ(b->sharedMaterial()->color(), Color::blue);

  // A material handed over with set_material is already the renderer's own: no further copy.
  auto given = Material::Create("Unlit/Color");
  b->set_material(given);
  EXPECT_EQ(b->material(), given.get());
}

TEST_F(MaterialTest, MaterialsCopiesEverySharedEntry) {
  auto m0 = Material::Create("Lit/Flat");
  auto m1 = Material::Create("Unlit/Color");
  auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>();
  r->set_sharedMaterials({m0, m1});
  const auto& mats = r->materials();
  ASSERT_EQ(mats.size(), 2u);
  EXPECT_NE(mats[0], m0);
  EXPECT_NE(mats[1], m1);
  EXPECT_EQ(mats[1]->shader(), m1->shader());
}

TEST_F(MaterialTest, PropertiesByNameWithDefaultsAndShaderQueue) {
  auto m = Material::Create("Vision/FieldOfView");
  EXPECT_EQ(m->renderQueue(), 2900) << "from the shader";
  m->set_renderQueue(3000);
  EXPECT_EQ(m->renderQueue(), 3000);
  EXPECT_EQ(m->GetColor("_Unset"), Color::white);
  EXPECT_EQ(m->GetFloat("_Radius"), 0.0f);
  m->SetFloat("_Radius", 4.5f);
  m->SetVector("_PlayerPosition", Vector4(1, 2, 3, 0));
  m->SetColor("_Color", Color(0, 0, 0, 0));
  EXPECT_EQ(m->GetFloat("_Radius"), 4.5f);
  EXPECT_EQ(m->GetVector("_PlayerPosition"), Vector4(1, 2, 3, 0));
  EXPECT_EQ(m->color(), Color(0, 0, 0, 0));
  auto tex = Texture2D::Create(2, 2);
  m->set_mainTexture(tex);
  EXPECT_EQ(m->mainTexture(), tex.get());
  auto copy = Material::Create(*m);
  EXPECT_EQ(copy->GetFloat("_Radius"), 4.5f);
  EXPECT_EQ(copy->renderQueue(), 3000);
  copy->SetFloat("_Radius", 1.0f);
  EXPECT_EQ(m->GetFloat("_Radius"), 4.5f);
  const auto version = m->version();
  m->SetFloat("_Radius", 2.0f);
  EXPECT_NE(m->version(), version) << "a change is visible to the device";
}

TEST_F(MaterialTest, UnknownShaderIsLoggedAndNull) {
  LogCapture log;
  EXPECT_EQ(Shader::Find("No/Such"), nullptr);
  EXPECT_TRUE(log.Contains("Shader not found: No/Such"));
}

class MeshTest : public TestSupport::EngineTest {};

TEST_F(MeshTest, RecalculateNormalsPointToTheClockwiseSide) {
  auto m = Mesh::Create();
  // Clockwise seen from above.
  m->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
  ASSERT_TRUE(m->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3}));
  m->RecalculateNormals();
  for (const auto& n : m->normals()) {
    EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
  }
  EXPECT_EQ(m->bounds().center, Vector3(0.5f, 0, 0.5f));
  EXPECT_EQ(m->bounds().extents, Vector3(0.5f, 0, 0.5f));
}

TEST_F(MeshTest, BadTrianglesAreRefusedAndLogged) {
  LogCapture log;
  auto m = Mesh::Create();
  m->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  struct Case {
    std::vector<int> tris;
    int subMesh;
  } cases[] = {{{0, 1, 3}, 0}, {{0, 1}, 0}, {{0, -1, 2}, 0}, {{0, 1, 2}, 1}};
  for (const auto& c : cases) EXPECT_FALSE(m->SetTriangles(c.tris, c.subMesh));
  EXPECT_EQ(log.Count(LogType::Error), 4);
  EXPECT_TRUE(m->GetTriangles(0).empty());
}

TEST_F(MeshTest, ClearKeepsNothingAndVersionMovesOnEveryChange) {
  auto m = Mesh::Create();
  m->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  m->SetTriangles(std::vector<int>{0, 1, 2});
  m->RecalculateNormals();
  const auto v = m->version();
  m->Clear();
  EXPECT_GT(m->version(), v);
  EXPECT_EQ(m->vertexCount(), 0);
  EXPECT_TRUE(m->normals().empty());
  EXPECT_EQ(m->indexCount(), 0);
  // A vertex count change drops attributes that no longer match.
  m->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  m->SetNormals(std::vector<Vector3>(3, Vector3(0, 1, 0)));
  m->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_TRUE(m->normals().empty());
}

TEST_F(MeshTest, MeshFilterMeshIsCopyOnWrite) {
  auto shared = Mesh::Create("Shared");
  shared->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  auto* f = GameObject::Create("f")->AddComponent<MeshFilter>();
  f->set_sharedMesh(shared);
  Mesh* own = f->mesh();
  EXPECT_NE(own, shared.get());
  own->Clear();
  EXPECT_EQ(shared->vertexCount(), 3);
  EXPECT_EQ(f->mesh(), own);
}

}  // namespace
