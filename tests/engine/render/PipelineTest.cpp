// The frame pipeline on the null device (headless): culling, layer masks, draw counts and
// draw order are the same as with GL, so they are tested here without a display.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ClientStartup.h"
#include "engine/render/Graphics.h"
#include "engine/render/Models.h"
#include "engine/render/Overlay.h"
#include "engine/render/Renderer.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class PipelineTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::Reset(800, 600);
    Graphics::Initialize();
    ASSERT_TRUE(Graphics::isNull());
    cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->transform()->set_position({0, 0, -10});
    box = Models::Box(Vector3(1));
    mat = Material::Create("Lit/Flat");
  }
  void TearDown() override {
    Graphics::Shutdown();
    EngineTest::TearDown();
  }
  MeshRenderer* Add(const Vector3& pos, int layer = 0) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->set_position(pos);
    go->set_layer(layer);
    go->AddComponent<MeshFilter>()->set_sharedMesh(box);
    auto* r = go->AddComponent<MeshRenderer>();
    r->set_sharedMaterial(mat);
    return r;
  }
  const RenderStats& Frame() {
    Graphics::RenderFrame(false);
    return Graphics::lastFrameStats();
  }
  Camera* cam = nullptr;
  std::shared_ptr<Mesh> box;
  std::shared_ptr<Material> mat;
};

TEST_F(PipelineTest, FrustumCullingSkipsWhatTheCameraCannotSee) {
  struct Case {
    Vector3 pos;
    bool visible;
  } cases[] = {
      {{0, 0, 0}, true},    {{5, 0, 0}, true},     {{0, 0, -12}, false},  // behind the camera
      {{40, 0, 0}, false},  {{0, 0, 2000}, false},                        // beyond the far plane
      {{0, 6.2f, 0}, true},  // half out of the top edge (tan30 * 10 = 5.77)
  };
  for (const auto& c : cases) {
    MeshRenderer* r = Add(c.pos);
    const RenderStats& s = Frame();
    EXPECT_EQ(s.drawCalls, c.visible ? 1 : 0) << c.pos.x << "," << c.pos.y << "," << c.pos.z;
    EXPECT_EQ(s.culledRenderers, c.visible ? 0 : 1);
    Object::DestroyImmediate(r->gameObject());
  }
}

TEST_F(PipelineTest, CullingMaskAndInactiveObjectsAndDisabledRenderers) {
  MeshRenderer* a = Add({0, 0, 0}, 0);
  MeshRenderer* b = Add({1, 0, 0}, 8);
  EXPECT_EQ(Frame().drawCalls, 2);
  cam->set_cullingMask(~(1 << 8));
  EXPECT_EQ(Frame().drawCalls, 1);
  cam->set_cullingMask(-1);
  a->set_enabled(false);
  EXPECT_EQ(Frame().drawCalls, 1);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Frame().drawCalls, 0);
  a->set_enabled(true);
  b->gameObject()->SetActive(true);
  EXPECT_EQ(Frame().drawCalls, 2);
  Object::DestroyImmediate(b->gameObject());
  EXPECT_EQ(Frame().drawCalls, 1) << "a destroyed renderer leaves the registry";
}

TEST_F(PipelineTest, SubMeshesDrawWithTheirOwnMaterialsAndEveryCameraDraws) {
  auto mesh = Mesh::Create();
  mesh->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  mesh->set_subMeshCount(2);
  mesh->SetTriangles(std::vector<int>{0, 1, 2}, 0);
  mesh->SetTriangles(std::vector<int>{0, 2, 3}, 1);
  GameObject* go = GameObject::Create("Two");
  go->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
  auto* r = go->AddComponent<MeshRenderer>();
  r->set_sharedMaterials({Material::Create("Lit/Flat"), Material::Create("Unlit/Color")});
  const RenderStats& s = Frame();
  EXPECT_EQ(s.drawCalls, 2);
  EXPECT_EQ(s.triangles, 2);
  GameObject::Create("Second")->AddComponent<Camera>()->transform()->set_position({0, 0, -5});
  EXPECT_EQ(Frame().drawCalls, 4);
  EXPECT_EQ(Graphics::lastFrameStats().cameras, 2);
}

TEST_F(PipelineTest, OverlayBatchesConsecutiveQuadsOfOneTexture) {
  Overlay::DrawRect(Rect(0, 0, 10, 10), Color::red);
  Overlay::DrawRect(Rect(20, 0, 10, 10), Color::green);
  Overlay::PushClipRect(Rect(0, 0, 100, 100));
  Overlay::DrawRect(Rect(40, 0, 10, 10), Color::blue);
  Overlay::PopClipRect();
  EXPECT_EQ(Overlay::quadCount(), 3);
  const RenderStats& s = Frame();
  EXPECT_EQ(s.overlayBatches, 2) << "a clip change starts a batch";
  EXPECT_EQ(Overlay::quadCount(), 0) << "the overlay is cleared after drawing";
  EXPECT_EQ(Frame().overlayBatches, 0);
}

TEST_F(PipelineTest, HeadlessScreenshotIsRefusedNotCrashed) {
  Add({0, 0, 0});
  Frame();
  std::vector<Color32> px;
  int w = 0, h = 0;
  EXPECT_FALSE(Graphics::ReadScreenPixels(px, w, h));
  EXPECT_FALSE(Graphics::SaveScreenshot(::testing::TempDir() + "never.png"));
}

}  // namespace

namespace {

class HeadlessClientTest : public TestSupport::EngineTest {
 protected:
  void TearDown() override {
    ClientStartup::Shutdown();
    EngineTest::TearDown();
  }
};

TEST_F(HeadlessClientTest, NothingRendersButScreenPointsUseTheGivenSizeAndOverlayIsDropped) {
  PlatformOptions o;
  o.width = 540;
  o.height = 960;
  ASSERT_TRUE(ClientStartup::Initialize(o));
  EXPECT_TRUE(Platform::headless());
  auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
  cam->transform()->set_position({0, 0, -10});
  Overlay::DrawRect(Rect(0, 0, 10, 10), Color::red);
  Step(3);
  EXPECT_EQ(Graphics::renderedFrameCount(), 0) << "headless frames draw nothing";
  EXPECT_EQ(Overlay::quadCount(), 0) << "queued overlay quads do not pile up";
  const Vector3 s = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(s.x, 270.0f, 1e-3f);
  EXPECT_NEAR(s.y, 480.0f, 1e-3f);
  EXPECT_NEAR(cam->aspect(), 540.0f / 960.0f, 1e-6f);
}

TEST_F(HeadlessClientTest, AMissingInputScriptFailsStartup) {
  LogCapture log;
  PlatformOptions o;
  o.inputScript = ::testing::TempDir() + "no_such_script.txt";
  EXPECT_FALSE(ClientStartup::Initialize(o));
  EXPECT_TRUE(log.Contains("Input script not found"));
}

}  // namespace
