// Steady frames must not allocate: this executable counts every operator new while a frame
// runs, after warm-up frames have grown the kept buffers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Characters.h"
#include "engine/render/Graphics.h"
#include "engine/render/Models.h"
#include "engine/render/Overlay.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"
#include "support/TestWindow.h"

using namespace Engine;

namespace {

// Both tests bring up a device first and then share CountSteadyFrameAllocations, which builds the
// scene, warms it up and counts. TearDown closes graphics before the platform, the reverse of the
// order they were started in.
class AllocationTest : public TestSupport::EngineTest {
 protected:
  void TearDown() override {
    Graphics::Shutdown();
    Platform::Shutdown();
    EngineTest::TearDown();
  }

  // Must run after a device is up and before Frame, which uses the fan filter and arrays set here.
  // The boxes form a 10 by 5 grid sharing one mesh and one material.
  void BuildScene() {
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform()->set_position({0, 20, -10});
    camGo->transform()->set_rotation(Quat::Euler(60, 0, 0));
    camGo->AddComponent<Camera>();
    auto box = Models::Box(Vector3(1));
    auto mat = Material::Create("Lit/Flat");
    for (int i = 0; i < 50; ++i) {
      GameObject* go = GameObject::Create("Box");
      go->transform()->set_position({static_cast<float>(i % 10) - 5.0f, 0, static_cast<float>(i / 10)});
      go->AddComponent<MeshFilter>()->set_sharedMesh(box);
      go->AddComponent<MeshRenderer>()->set_sharedMaterial(mat);
    }
    for (int i = 0; i < 3; ++i) {
      BeanParts b = Characters::CreateBean(Color::red, nullptr, i > 0);
      b.root->transform()->set_position({static_cast<float>(i) * 2.0f, 0, -2});
      Characters::CreateNameplate("Player")->transform()->set_position({static_cast<float>(i) * 2.0f, 1.6f, -2});
    }
    GameObject* fanGo = GameObject::Create("View");
    fanFilter = fanGo->AddComponent<MeshFilter>();
    fanFilter->set_mesh(Mesh::Create("View Mesh"));
    fanGo->AddComponent<MeshRenderer>()->set_sharedMaterial(Material::Create("Vision/FieldOfView"));
    auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    // At 200 per second and 0.5 s of life, about 100 particles are alive once births and deaths
    // balance, so their storage can stop growing.
    ps->emission.rateOverTime = 200.0f;
    ps->startLifetime = 0.5f;
    // One apex plus 46 rim points, and 45 triangles of three indices. Sized once here so Frame can
    // write in place; it never writes slot 0, the apex.
    fanVerts.resize(47);
    fanTris.resize(45 * 3);
  }

  // A frame as the game makes it: the view mesh rebuilt from scratch, particles moved,
  // overlay text drawn, then the render.
  void Frame(int n) {
    for (int i = 0; i <= 45; ++i) {
      // Sweeps -45 to 45 degrees in steps of 2. The term with n turns the fan a little each frame,
      // so the mesh data really changes.
      const float a = glm::radians(-45.0f + 2.0f * static_cast<float>(i)) + 0.01f * static_cast<float>(n);
      fanVerts[static_cast<std::size_t>(i + 1)] = Vector3(std::sin(a), 0, std::cos(a)) * 4.0f;
      if (i < 45) {
        fanTris[static_cast<std::size_t>(i * 3)] = 0;
        fanTris[static_cast<std::size_t>(i * 3 + 1)] = i + 1;
        // The highest index is 44 + 2 = 46, the last of the 47 vertices.
        fanTris[static_cast<std::size_t>(i * 3 + 2)] = i + 2;
      }
    }
    Mesh* m = fanFilter->mesh();
    m->Clear();
    m->SetVertices(fanVerts);
    m->SetTriangles(fanTris);
    m->RecalculateNormals();
    ParticleSystem::SimulateAll();
    TextSettings s;
    s.fontSize = 20;
    Overlay::DrawRect(Rect(10, 10, 100, 30), Color::black);
    Overlay::DrawText("Tasks 3/5", Rect(10, 10, 100, 30), s);
    Graphics::RenderFrame(false);
  }

  long CountSteadyFrameAllocations() {
    // The counter itself must see allocations, or a zero below proves nothing.
    TestSupport::Allocations::Start();
    auto* probe = new std::vector<int>(16);
    // The vector object and its buffer of 16 ints are two separate allocations. The probe is
    // deleted after counting has stopped.
    EXPECT_GE(TestSupport::Allocations::Stop(), 2);
    delete probe;
    BuildScene();
    for (int i = 0; i < 30; ++i) Frame(i);  // warm-up: buffers grow to their steady size
    // Only a null result means unset, so a variable set to any value turns the argument on.
    TestSupport::Allocations::Start(std::getenv("RENDER_ALLOC_TRACE") != nullptr);
    // Numbering continues from the warm-up, so the fan keeps turning instead of repeating earlier
    // frames.
    for (int i = 30; i < 60; ++i) Frame(i);
    return TestSupport::Allocations::Stop();
  }

  // Not owned, and null until BuildScene runs.
  MeshFilter* fanFilter = nullptr;
  std::vector<Vector3> fanVerts;
  std::vector<int> fanTris;
};

TEST_F(AllocationTest, SteadyFramesOnTheNullDeviceDoNotAllocate) {
  PlatformOptions o;
  Platform::Initialize(o);
  Graphics::Initialize();
  EXPECT_EQ(CountSteadyFrameAllocations(), 0);
  // A frame that drew nothing would also allocate nothing. More than 50 draws shows that the scene
  // really went through the renderer.
  EXPECT_GT(Graphics::lastFrameStats().drawCalls, 50);
}

TEST_F(AllocationTest, SteadyFramesOnGLDoNotAllocate) {
  // A non-null result is the reason the window could not be opened. TearDown still runs after a
  // skip.
  if (const char* why = TestSupport::OpenTestGL(320, 240)) GTEST_SKIP() << why;
  EXPECT_EQ(CountSteadyFrameAllocations(), 0);
}

}  // namespace
