// Real GL frames. The test opens an SDL window on the offscreen driver when no X display is
// set (Mesa renders without any X server), or on the display xvfb-run provides.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Characters.h"
#include "engine/render/ClientStartup.h"
#include "engine/render/Graphics.h"
#include "engine/render/Models.h"
#include "engine/render/Overlay.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "support/EngineTest.h"
#include "support/TestWindow.h"

using namespace Engine;

namespace {

constexpr int kW = 320, kH = 240;

class GLFrameTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (const char* why = TestSupport::OpenTestGL(kW, kH)) GTEST_SKIP() << why;
    // Top-down orthographic camera: screen x = world x, screen y = world z, 24 px per unit.
    GameObject* go = GameObject::Create("Camera");
    go->transform()->set_position({0, 10, 0});
    go->transform()->set_rotation(Quat::Euler(90, 0, 0));
    cam = go->AddComponent<Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(5);
    cam->set_backgroundColor(Color(0, 0, 1, 1));
  }
  void TearDown() override {
    Graphics::Shutdown();
    Platform::Shutdown();
    EngineTest::TearDown();
  }

  MeshRenderer* Add(const char* name, std::shared_ptr<Mesh> mesh, const char* shader, const Color& color,
                    const Vector3& pos) {
    GameObject* go = GameObject::Create(name);
    go->transform()->set_position(pos);
    go->AddComponent<MeshFilter>()->set_sharedMesh(std::move(mesh));
    auto* r = go->AddComponent<MeshRenderer>();
    auto m = Material::Create(shader);
    m->set_color(color);
    r->set_sharedMaterial(m);
    return r;
  }

  Color32 At(const Vector3& world) {
    const Vector3 s = cam->WorldToScreenPoint(world);
    const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  }

  void Render() {
    Graphics::RenderFrame(false);
    ASSERT_TRUE(Graphics::ReadScreenPixels(pixels, w, h));
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
  }

  Camera* cam = nullptr;
  std::vector<Color32> pixels;
  int w = 0, h = 0;
};

TEST_F(GLFrameTest, LitFanShowsTheBodyInsideAndHidesTheBodyOutside) {
  Add("Floor", Models::Plane(40, 40), "Unlit/Color", Color(0.5f, 0.5f, 0.5f, 1), {0, 0, 0});
  // The local player at (-3, 0, 0) looking along +X with a 90 degree fan of radius 5.
  MeshRenderer* fan = Add("Fan", Models::Fan(5, 90), "Vision/FieldOfView", Color(0, 0, 0, 1), {-3, 0.05f, 0});
  fan->transform()->set_rotation(Quat::Euler(0, 90, 0));
  fan->sharedMaterial()->SetFloat("_Radius", 5.0f);
  fan->sharedMaterial()->SetVector("_PlayerPosition", Vector4(-3, 0, 0, 0));
  Add("Darkness", Models::Plane(40, 40), "Vision/Darkness", Color(0.05f, 0.05f, 0.05f, 1), {0, 0.1f, 0});
  Add("Inside", Models::Box(Vector3(1)), "Vision/StencilLit", Color(1, 0, 0, 1), {0, 0.5f, 0});
  Add("Outside", Models::Box(Vector3(1)), "Vision/StencilLit", Color(0, 1, 0, 1), {-3, 0.5f, 3.5f});
  Add("Self", Models::Box(Vector3(0.6f)), "Lit/Flat", Color(1, 1, 0, 1), {-3, 0.5f, 0});
  Render();

  const Color32 inside = At({0, 0, 0});
  EXPECT_GT(inside.r, 120) << "body inside the fan is drawn";
  EXPECT_LT(inside.g, 60);
  const Color32 outside = At({-3, 0, 3.5f});
  EXPECT_LT(outside.g, 40) << "body outside the fan is hidden";
  EXPECT_LT(outside.r + outside.g + outside.b, 60) << "and the floor there is dark";
  const Color32 litFloor = At({-1.5f, 0, 0.3f});
  EXPECT_NEAR(litFloor.r, 128, 12) << "floor near the player is not darkened";
  EXPECT_NEAR(litFloor.g, 128, 12);
  const Color32 fade = At({1.7f, 0, 0});  // 4.7 of radius 5: mostly faded to the darkness colour
  EXPECT_LT(fade.r, 60) << "the fan fades toward its radius";
  const Color32 self = At({-3, 0, 0});
  EXPECT_GT(self.r, 120) << "the local player's own body is drawn normally";
  EXPECT_GT(self.g, 120);
  EXPECT_GT(Graphics::lastFrameStats().drawCalls, 5);
}

TEST_F(GLFrameTest, RenderTextureCameraFeedsAMaterialAndPngIsWritten) {
  // A second camera renders a red box into a texture; a quad on screen shows that texture.
  auto rt = RenderTexture::Create(64, 64, 24);
  GameObject* go = GameObject::Create("Monitor Camera");
  go->transform()->set_position({100, 0, -5});
  auto* mon = go->AddComponent<Camera>();
  mon->set_targetTexture(rt);
  mon->set_backgroundColor(Color(0, 1, 0, 1));
  mon->set_cullingMask(1 << 5);
  MeshRenderer* box = Add("Red", Models::Box(Vector3(1)), "Unlit/Color", Color(1, 0, 0, 1), {100, 0, 0});
  box->gameObject()->set_layer(5);
  cam->set_cullingMask(~(1 << 5));
  MeshRenderer* screen = Add("Screen", Models::Plane(6, 6), "Unlit/Texture", Color::white, {0, 0, 0});
  screen->sharedMaterial()->set_mainTexture(rt);
  Render();
  const Color32 centre = At({0, 0, 0});
  EXPECT_GT(centre.r, 200) << "the box seen by the monitor camera";
  EXPECT_LT(centre.g, 50);
  const Color32 edge = At({2.8f, 0, 2.8f});
  EXPECT_GT(edge.g, 200) << "the monitor camera's clear colour";
  const Color32 around = At({5, 0, 0});
  EXPECT_GT(around.b, 200) << "the main camera's clear colour; the red box is culled by layer";
  std::vector<Color32> rtPixels;
  ASSERT_TRUE(rt->ReadPixels(rtPixels));
  EXPECT_GT(rtPixels[32 * 64 + 32].r, 200);

  const std::string path = ::testing::TempDir() + "render_test_frame.png";
  std::remove(path.c_str());
  ASSERT_TRUE(Graphics::SaveScreenshot(path));
  auto loaded = Texture2D::LoadFile(path);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->width(), kW);
  EXPECT_EQ(loaded->height(), kH);
  // The file keeps the screen's orientation: the texture's bottom-left is the screen's.
  EXPECT_GT(loaded->GetPixel(kW / 2, kH / 2).r, 0.78f) << "centre: the box";
  EXPECT_GT(loaded->GetPixel(kW - 2, kH / 2).b, 0.78f) << "right edge: the background";
}

TEST_F(GLFrameTest, OverlayTextAndClippedRectsDrawOnTop) {
  Overlay::DrawRect(Rect(0, 0, 50, 50), Color(1, 1, 0, 1));
  Overlay::PushClipRect(Rect(100, 0, 20, 240));
  Overlay::DrawRect(Rect(60, 100, 200, 20), Color(1, 0, 0, 1));
  Overlay::PopClipRect();
  TextSettings s;
  s.fontSize = 32;
  s.color = Color(1, 1, 1, 1);
  Overlay::DrawText("HHHH", Rect(150, 150, 160, 60), s);
  Render();
  auto px = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)]; };
  EXPECT_GT(px(10, 10).g, 200) << "yellow rect at the bottom-left (origin bottom-left)";
  EXPECT_GT(px(110, 110).r, 200) << "inside the clip";
  EXPECT_GT(px(70, 110).b, 200) << "outside the clip: background";
  int white = 0;
  for (int y = 150; y < 210; ++y)
    for (int x = 150; x < 310; ++x)
      if (px(x, y).r > 200 && px(x, y).g > 200 && px(x, y).b > 200) ++white;
  EXPECT_GT(white, 100) << "glyph pixels of the text";
}

}  // namespace

namespace {

// The client's own path: flags -> ClientStartup -> frames of the main loop -> PNG of frame N.
class ClientStartupTest : public TestSupport::EngineTest {
 protected:
  void TearDown() override {
    ClientStartup::Shutdown();
    EngineTest::TearDown();
  }
};

TEST_F(ClientStartupTest, ScreenshotFlagWritesTheRequestedFrame) {
  TestSupport::IgnoreDriverLeaks();
  if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::string path = ::testing::TempDir() + "client_frame_3.png";
  std::remove(path.c_str());
  PlatformOptions o;
  o.headless = false;
  o.pacing = false;
  char* argv[] = {const_cast<char*>("--size"),
                  const_cast<char*>("96x160"),
                  const_cast<char*>("--screenshot"),
                  const_cast<char*>(path.c_str()),
                  const_cast<char*>("--screenshot-frame"),
                  const_cast<char*>("3")};
  for (int i = 0; i < 6;) {
    const int used = ClientStartup::ParseFlag(o, 6, argv, i);
    ASSERT_GT(used, 0);
    i += used;
  }
  ASSERT_TRUE(ClientStartup::Initialize(o));
  if (Platform::headless() || Graphics::isNull()) GTEST_SKIP() << "no GL window";
  auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
  cam->set_backgroundColor(Color(1, 0, 0, 1));
  Step(2);
  EXPECT_EQ(Graphics::renderedFrameCount(), 2);
  {
    LogCapture quiet;
    EXPECT_EQ(Texture2D::LoadFile(path), nullptr) << "not written before frame 3";
  }
  cam->set_backgroundColor(Color(0, 1, 0, 1));
  Step(2);
  auto png = Texture2D::LoadFile(path);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->width(), 96) << "portrait size from --size";
  EXPECT_EQ(png->height(), 160);
  EXPECT_GT(png->GetPixel(48, 80).g, 0.9f) << "the third frame, after the colour change";
}

}  // namespace

namespace {

TEST_F(GLFrameTest, FilledAndSlicedSpritesCoverTheRightPixels) {
  cam->set_backgroundColor(Color::black);
  // 4x4 texture: a red frame one pixel wide around a green middle.
  auto tex = Texture2D::Create(4, 4);
  tex->set_filterMode(FilterMode::Point);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, (x == 0 || y == 0 || x == 3 || y == 3) ? Color::red : Color::green);
  tex->Apply();
  auto sprite = Sprite::Create(tex, Rect(0, 0, 4, 4));
  sprite->border = Vector4(1, 1, 1, 1);
  Overlay::DrawSpriteSliced(Rect(0, 0, 100, 100), *sprite, Color::white);
  auto white = Sprite::Create(Texture2D::whiteTexture(), Rect(0, 0, 4, 4));
  Overlay::DrawSpriteFilled(Rect(120, 0, 100, 100), *white, Color::white, FillMethod::Radial360, 0.25f);
  Overlay::DrawSpriteFilled(Rect(220, 120, 100, 100), *white, Color::white, FillMethod::Horizontal, 0.5f);
  Overlay::DrawSpriteFilled(Rect(0, 120, 100, 100), *white, Color::white, FillMethod::Radial360, 0.75f, true);
  Render();
  auto px = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)]; };
  EXPECT_GT(px(0, 50).r, 200) << "sliced: the border keeps one pixel";
  EXPECT_GT(px(2, 50).g, 200) << "and the middle stretches over the rest";
  EXPECT_GT(px(50, 50).g, 200);
  EXPECT_GT(px(99, 50).r, 200);
  EXPECT_GT(px(195, 75).r, 200) << "radial quarter: top-right filled";
  EXPECT_LT(px(145, 75).r, 50) << "top-left empty";
  EXPECT_LT(px(195, 25).r, 50) << "bottom-right empty";
  EXPECT_GT(px(240, 170).r, 200) << "horizontal half: the left half";
  EXPECT_LT(px(300, 170).r, 50);
  EXPECT_GT(px(25, 195).r, 200) << "counter-clockwise three quarters: top-left filled";
  EXPECT_LT(px(75, 195).r, 50) << "top-right left empty";
  EXPECT_GT(px(75, 145).r, 200);
}

}  // namespace

namespace {

// Texture units belong to the context: a material drawn again after another program bound
// its own texture must bind its texture again, even though its uniforms are unchanged.
TEST_F(GLFrameTest, TexturesAreReboundWhenAProgramComesBackWithTheSameMaterial) {
  auto solid = [](const Color& c) {
    auto t = Texture2D::Create(2, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) t->SetPixel(x, y, c);
    t->Apply();
    return t;
  };
  auto red = Material::Create("Unlit/Transparent");
  red->set_mainTexture(solid(Color::red));
  auto green = Material::Create("Lit/Transparent");
  green->set_mainTexture(solid(Color::green));
  // Back to front under the top-down camera: red far, green middle, red near.
  const struct {
    Vector3 pos;
    std::shared_ptr<Material> mat;
  } quads[] = {{{-3, 1, 0}, red}, {{0, 2, 0}, green}, {{3, 3, 0}, red}};
  for (const auto& q : quads) {
    MeshRenderer* r = Add("Quad", Models::Plane(2, 2), "Unlit/Color", Color::white, q.pos);
    r->set_sharedMaterial(q.mat);
  }
  Render();  // the first frame uploads every texture, which rebinds everything anyway
  Render();
  EXPECT_GT(At({-3, 0, 0}).r, 200);
  EXPECT_GT(At({0, 0, 0}).g, 100);
  const Color32 nearQuad = At({3, 0, 0});
  EXPECT_GT(nearQuad.r, 200) << "the near red quad shows its own texture";
  EXPECT_LT(nearQuad.g, 50);
}

}  // namespace

namespace {

TEST_F(GLFrameTest, MainTextureScaleAndOffsetPickPartOfTheTexture) {
  auto tex = Texture2D::Create(2, 1);
  tex->set_filterMode(FilterMode::Point);
  tex->SetPixel(0, 0, Color::red);
  tex->SetPixel(1, 0, Color::green);
  tex->Apply();
  MeshRenderer* r = Add("Quad", Models::Plane(4, 4), "Unlit/Texture", Color::white, {0, 0, 0});
  r->sharedMaterial()->set_mainTexture(tex);
  Render();
  EXPECT_GT(At({-1, 0, 0}).r, 200) << "unset: the whole texture, left half red";
  EXPECT_GT(At({1, 0, 0}).g, 200);
  r->sharedMaterial()->set_mainTextureScale({0.5f, 1.0f});
  r->sharedMaterial()->set_mainTextureOffset({0.5f, 0.0f});
  Render();
  EXPECT_GT(At({-1, 0, 0}).g, 200) << "only the right texel is shown";
  EXPECT_GT(At({1, 0, 0}).g, 200);
  EXPECT_EQ(r->sharedMaterial()->mainTextureScale(), Vector2(0.5f, 1.0f));
}

}  // namespace
