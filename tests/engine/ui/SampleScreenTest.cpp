// A sample screen drawn by real GL: a panel with a title, two buttons, a slider, filled images
// and a scroll list, read back and checked by regions. Opens an SDL window on the offscreen
// driver (or the display xvfb-run gives); skips when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "support/EngineTest.h"
#include "support/TestWindow.h"

using namespace Engine;

namespace {

// Exactly one third of the 1080 x 1920 canvas reference on both axes, so the canvas scale is 1/3
// and 30 canvas units cover 10 pixels.
constexpr int kW = 360, kH = 640;
const Color kPanel(0.15f, 0.18f, 0.25f, 1.0f);
const Color kOrange(1.0f, 0.55f, 0.1f, 1.0f);

// Works on one snapshot of the screen: Render fills pixels, w and h, and the sampling helpers read
// that copy, while the rectangles they sample come from the live layout. After a change to the UI,
// Render has to run again before pixels are checked.
class SampleScreen : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // GTEST_SKIP returns from SetUp, so the test body does not run, but gtest still calls TearDown
    // and both Shutdown calls are reached in that case too.
    if (const char* why = TestSupport::OpenTestGL(kW, kH)) GTEST_SKIP() << why;
    // Set before the test makes its canvas, so the layout uses the same size that is read back
    // later.
    UISystem::SetScreenSizeOverride(kW, kH);
    GameObject* camGo = GameObject::Create("Camera");
    // Black differs from kPanel by more than Near tolerates, so a gap in the panel cannot pass for
    // the panel.
    camGo->AddComponent<Camera>()->set_backgroundColor(Color::black);
  }
  void TearDown() override {
    // Graphics goes first, because GL objects can only be released while their context still
    // exists.
    Graphics::Shutdown();
    Platform::Shutdown();
    EngineTest::TearDown();
  }

  // Both anchors sit on one point and the pivot is the centre, so pos is the offset of the
  // element's centre from that anchor, in canvas units. With anchor (0.5, 1) and pos (0, -150) the
  // centre lies 150 units below the top edge, 50 pixels at scale 1/3.
  static RectTransform* At(Component* c, const Vector2& anchor, const Vector2& pos, const Vector2& size) {
    RectTransform* rt = RectTransform::Of(c->gameObject());
    rt->Set(anchor, anchor, Vector2(0.5f), pos, size);
    return rt;
  }

  void Render() {
    Step();  // lays out and submits the UI to the overlay
    Graphics::RenderFrame(false);
    ASSERT_TRUE(Graphics::ReadScreenPixels(pixels, w, h));
    // Elements are laid out for kW x kH; with another size the sampled points would miss them.
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
  }
  // The pixel at a point given as fractions of an element's screen rectangle.
  Color32 Pixel(Component* c, float fx, float fy) const {
    const Rect r = RectTransform::Of(c->gameObject())->worldRect();
    // Screen rectangles and pixel rows both count y from the bottom, so nothing is flipped. The
    // slider's left edge is at 46.7 and its width 266.7, so fx = 0.1 gives 73.3 and column 73.
    const int x = static_cast<int>(r.x + r.width * fx), y = static_cast<int>(r.y + r.height * fy);
    // A point off the screen is a mistake in the test's layout. It is recorded as a failure and a
    // default colour returned, so the remaining checks still run.
    if (x < 0 || y < 0 || x >= w || y >= h) {
      ADD_FAILURE() << "pixel (" << x << ", " << y << ") is off the screen";
      return Color32();
    }
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  }
  // Compares red, green and blue in byte steps and ignores alpha. The tolerance of 12 absorbs
  // rounding and slight blending, yet keeps the colours used in this test apart.
  static bool Near(const Color32& p, const Color& c, int tolerance = 12) {
    const Color32 e = Color32::FromColor(c);
    return std::abs(p.r - e.r) <= tolerance && std::abs(p.g - e.g) <= tolerance && std::abs(p.b - e.b) <= tolerance;
  }
  // Pixels of a rectangle brighter than the panel by a clear margin.
  int BrightPixels(Component* c) const {
    // All three channels must pass 200, so white counts but orange, red and the panel do not. The
    // element must lie wholly on the screen, as its rectangle is used directly to index the
    // pixels.
    const Rect r = RectTransform::Of(c->gameObject())->worldRect();
    int n = 0;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
      for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
        const Color32 p =
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
        if (p.r > 200 && p.g > 200 && p.b > 200) ++n;
      }
    return n;
  }

  // The counterpart for dark text on a light element. The panel itself is dark enough to count, so
  // this only means something for an element whose own background is bright, such as a white
  // button.
  int DarkPixels(Component* c) const {
    const Rect r = RectTransform::Of(c->gameObject())->worldRect();
    int n = 0;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
      for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
        const Color32 p =
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
        if (p.r < 100 && p.g < 100 && p.b < 100) ++n;
      }
    return n;
  }

  std::vector<Color32> pixels;
  int w = 0, h = 0;
};

// Builds the whole screen first, renders it once and samples points inside each element; then it
// scrolls the list and renders again. Sample points are fractions of an element, so moving one
// does not change its checks unless something else comes to cover it.
TEST_F(SampleScreen, PanelTextButtonsSliderFilledImagesAndScrollList) {
  Canvas* canvas = DefaultControls::CreateCanvas("Canvas", Vector2(1080, 1920), 0.0f);
  Transform* root = canvas->transform();
  Image* panel = DefaultControls::CreateImage(root, "Panel", kPanel);
  panel->rectTransform()->Stretch();
  Text* title = DefaultControls::CreateText(panel->transform(), "Title", "Stowaway", 96, Color::white);
  At(title, Vector2(0.5f, 1.0f), Vector2(0, -150), Vector2(900, 160));
  Button* host = DefaultControls::CreateButton(panel->transform(), "Host", Vector2(400, 120));
  At(host, Vector2(0.5f, 1.0f), Vector2(-220, -380), Vector2(400, 120));
  Button* join = DefaultControls::CreateButton(panel->transform(), "Join", Vector2(400, 120));
  // Centres at -220 and 220 with a width of 400 leave a gap of 40 units between the two buttons.
  At(join, Vector2(0.5f, 1.0f), Vector2(220, -380), Vector2(400, 120));
  for (Button* b : {host, join}) b->GetComponentInChildren<Text>()->set_fontSize(56);
  Slider* slider = DefaultControls::CreateSlider(panel->transform(), Vector2(800, 60));
  At(slider, Vector2(0.5f, 1.0f), Vector2(0, -560), Vector2(800, 60));
  slider->set_value(0.25f);
  Image* bar = DefaultControls::CreateImage(panel->transform(), "Progress", Color::red);
  At(bar, Vector2(0.5f, 1.0f), Vector2(-200, -720), Vector2(400, 80));
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->set_fillAmount(0.5f);
  Image* pie = DefaultControls::CreateImage(panel->transform(), "Cooldown", Color::green);
  At(pie, Vector2(0.5f, 1.0f), Vector2(300, -720), Vector2(160, 160));
  pie->type = ImageType::Filled;
  pie->fillMethod = FillMethod::Radial360;
  pie->set_fillAmount(0.25f);  // clockwise from the bottom: the lower-left quarter
  // A raw image of a 2 x 2 texture: red and blue on the bottom row, green and white on top.
  auto texture = Texture2D::Create(2, 2);
  // Point filtering keeps each texel a flat quarter of the image, about 27 pixels wide, so the
  // samples at 0.25 and 0.75 meet unmixed colours.
  texture->set_filterMode(FilterMode::Point);
  texture->SetPixel(0, 0, Color::red);
  texture->SetPixel(1, 0, Color::blue);
  texture->SetPixel(0, 1, Color::green);
  texture->SetPixel(1, 1, Color::white);
  texture->Apply();
  RectTransform* rawRect = DefaultControls::CreateRect(panel->transform(), "Minimap", Vector2(160, 160));
  auto* raw = rawRect->gameObject()->AddComponent<RawImage>();
  raw->set_texture(texture);
  // Spans -30 to 130 units from the centre line, while the bar spans -400 to 0. Bar samples must
  // therefore stay left of fraction 0.925, where this image begins to cover it.
  At(raw, Vector2(0.5f, 1.0f), Vector2(50, -720), Vector2(160, 160));
  ScrollRect* list = DefaultControls::CreateScrollView(panel->transform(), Vector2(700, 600));
  // Covers 200 to 800 units above the bottom edge, which is room for six rows of 100. The space
  // below it lets row 7 be on the screen and yet outside the list.
  At(list, Vector2(0.5f, 0.0f), Vector2(0, 500), Vector2(700, 600));
  list->GetComponent<Image>()->set_color(Color(0.3f, 0.3f, 0.35f, 1.0f));
  std::vector<Button*> rows;
  for (int i = 0; i < 12; ++i) {
    Button* row = DefaultControls::CreateButton(list->content()->transform(), "Player " + std::to_string(i + 1));
    // Alternating colours tell neighbouring rows apart, so a list shifted by one row fails the
    // checks.
    row->GetComponent<Image>()->set_color(i % 2 == 0 ? kOrange : Color::white);
    row->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 100;
    rows.push_back(row);
  }
  Render();

  const std::string png = ::testing::TempDir() + "ui-sample-screen.png";
  EXPECT_TRUE(Graphics::SaveScreenshot(png));
  std::printf("sample screen written to %s\n", png.c_str());

  EXPECT_TRUE(Near(Pixel(panel, 0.02f, 0.5f), kPanel)) << "the panel fills the screen";
  // The title covers about 300 x 53 pixels, or 16000. The lower bound fails when no letters
  // appear, and the upper one, 9600, fails when a solid block is drawn in their place.
  EXPECT_GT(BrightPixels(title), 150) << "the title's letters are drawn";
  EXPECT_LT(BrightPixels(title), static_cast<int>(0.6f * RectTransform::Of(title->gameObject())->worldRect().width *
                                                  RectTransform::Of(title->gameObject())->worldRect().height))
      << "and only the letters";
  for (Button* b : {host, join}) {
    ASSERT_NE(b->GetComponentInChildren<Text>(), nullptr);
    // Sampled close to the left edge, clear of the centred label.
    EXPECT_TRUE(Near(Pixel(b, 0.05f, 0.5f), Color::white)) << b->gameObject()->name();
    EXPECT_GT(DarkPixels(b), 40) << "the dark label is drawn over the white button";
  }
  // The points at 0.1 and 0.8 lie on either side of the value 0.25 and well away from it, so the
  // handle covers neither.
  EXPECT_TRUE(Near(Pixel(slider, 0.1f, 0.5f), Color(0.25f, 0.55f, 0.95f, 1.0f))) << "slider fill up to 25 %";
  EXPECT_TRUE(Near(Pixel(slider, 0.8f, 0.5f), Color(0.7f, 0.7f, 0.7f, 1.0f))) << "track beyond the value";
  EXPECT_TRUE(Near(Pixel(bar, 0.25f, 0.5f), Color::red)) << "filled half";
  EXPECT_TRUE(Near(Pixel(bar, 0.75f, 0.5f), kPanel)) << "empty half";
  EXPECT_TRUE(Near(Pixel(pie, 0.25f, 0.25f), Color::green)) << "the lower-left quarter of the pie";
  EXPECT_TRUE(Near(Pixel(pie, 0.75f, 0.75f), kPanel));
  EXPECT_TRUE(Near(Pixel(pie, 0.75f, 0.25f), kPanel));
  EXPECT_TRUE(Near(Pixel(raw, 0.25f, 0.25f), Color::red)) << "raw image texels in place";
  EXPECT_TRUE(Near(Pixel(raw, 0.75f, 0.25f), Color::blue));
  EXPECT_TRUE(Near(Pixel(raw, 0.25f, 0.75f), Color::green));
  EXPECT_TRUE(Near(Pixel(rows[0], 0.05f, 0.5f), kOrange)) << "the first row at the top of the list";
  EXPECT_TRUE(Near(Pixel(rows[1], 0.05f, 0.5f), Color::white));
  // Row 7 lies below the viewport (still on screen): clipped away, the panel shows there.
  const Rect viewport = RectTransform::Of(list->gameObject())->worldRect();
  const Rect row7 = RectTransform::Of(rows[7]->gameObject())->worldRect();
  // These two guards give the clipping check its meaning: the row must lie wholly below the
  // viewport and still be on the screen, or the panel colour there would prove nothing.
  ASSERT_LE(row7.yMax(), viewport.yMin() + 0.5f);
  ASSERT_GT(row7.center().y, 1.0f);
  EXPECT_TRUE(Near(Pixel(rows[7], 0.05f, 0.5f), kPanel)) << "rows outside the viewport are clipped";

  // Scrolled to the bottom the last row shows at the viewport's bottom edge.
  list->set_verticalNormalizedPosition(0.0f);
  // The earlier snapshot still shows the unscrolled list. Now row 11 fills the lowest 100 units of
  // the viewport and row 10 the 100 above.
  Render();
  EXPECT_TRUE(Near(Pixel(rows[11], 0.05f, 0.5f), Color::white));
  EXPECT_TRUE(Near(Pixel(rows[10], 0.05f, 0.5f), kOrange));
}

}  // namespace
