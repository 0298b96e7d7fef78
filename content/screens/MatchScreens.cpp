/*
 * Builds the win screen, the picture of the winners shown on it, and the crew's task bar. The
 * picture is a small 3D stage with its own camera and render layer, and the win panel gets its
 * template together with the image that will display it. Both templates are created once, on first
 * request. The win panel is made only if none is cached, and its canvas starts disabled. The task
 * bar is built inactive and switched on once its fill image is connected.
 */
#include "content/screens/MatchScreens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/hud/HudTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/screens/TasksProgressBar.h"
#include "src/screens/WinButtons.h"
#include "src/screens/WinCrewRenderer.h"
#include "src/screens/WinPanel.h"
#include "src/ui/AutoCanvasScale.h"

namespace Content {
namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

// Far below the ship, where no ship camera looks.
const Vector3 kPictureOrigin(0.0f, -500.0f, 0.0f);

// The pivot is fixed at the centre. With equal anchors, position is the offset of the rectangle's
// centre and size is its full size; with anchors 0 and 1 the size is added to the parent's, so
// zero fills the parent and a negative value leaves a margin.
Engine::GameObject* Rect(const std::string& name, Engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                         Vector2 position, Vector2 size) {
  Engine::GameObject* go = Engine::GameObject::Create(name, parent);
  Engine::RectTransform::Of(go)->Set(anchorMin, anchorMax, Vector2(0.5f), position, size);
  return go;
}

// Touch detection is off so that a caption lying over a button does not take the press meant for
// the button's face.
Engine::Text* TextIn(Engine::GameObject* go, const std::string& text, int size, const Color& color) {
  auto* label = go->AddComponent<Engine::Text>();
  label->set_text(text);
  label->set_fontSize(size);
  label->set_alignment(Engine::TextAnchor::MiddleCenter);
  label->set_color(color);
  label->raycastTarget = false;
  return label;
}

// A new material for each model keeps its colour separate from the others.
Engine::MeshRenderer* Model(Engine::GameObject* go, std::shared_ptr<Engine::Mesh> mesh, const Color& color) {
  go->AddComponent<Engine::MeshFilter>()->set_sharedMesh(std::move(mesh));
  auto material = Engine::Material::Create("Lit/Flat");
  material->set_color(color);
  auto* renderer = go->AddComponent<Engine::MeshRenderer>();
  renderer->set_sharedMaterial(material);
  return renderer;
}

// Soft rays from the centre, fading outward: the rotation of the glow shows.
std::shared_ptr<Engine::Sprite> SunburstSprite() {
  // The static is filled by the first call, so the 256 by 256 pixels are computed once and later
  // calls share the sprite.
  static const std::shared_ptr<Engine::Sprite> sprite = [] {
    constexpr int kSize = 256;
    constexpr int kRays = 14;
    auto texture = Engine::Texture2D::Create(kSize, kSize);
    auto& data = texture->mutableData();
    const float r = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // The half moves the sample to the middle of the pixel, which keeps the pattern symmetric
        // about the centre.
        const float dx = x + 0.5f - r, dy = y + 0.5f - r;
        const float d = std::sqrt(dx * dx + dy * dy) / r;
        // Goes from 1 on a ray to 0 midway between two. A whole number of rays closes the circle
        // without a cut ray.
        const float ray = 0.5f + 0.5f * std::cos(std::atan2(dy, dx) * kRays);
        // Corner pixels lie farther than one radius out, about 1.41, so the difference turns
        // negative there and is held at 0.
        const float fade = std::clamp(1.0f - d, 0.0f, 1.0f);
        // Halfway out, fade is 0.5: on a ray the alpha is 0.5, stored as 128, and between rays it
        // is 0.175, stored as 45. The 0.35 keeps a faint glow in the gaps.
        const float a = std::clamp(fade * (0.35f + 0.65f * ray * ray), 0.0f, 1.0f);
        const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
        // The colour stays white and the shape lives in the alpha, so the image's own colour
        // decides the tint.
        data[i] = data[i + 1] = data[i + 2] = 255;
        data[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
      }
    }
    texture->Apply();
    return Engine::Sprite::Create(texture, Engine::Rect(0, 0, kSize, kSize));
  }();
  return sprite;
}

// Sets out the stage: stands on plinths, a spot on each for a winner, and a camera that sees only
// the picture's layer. The layer is set on the root, stands and plinths one by one, because the
// camera's mask would leave out a model on another layer.
UI::Game::WinCrewRenderer* BuildPicture(Engine::GameObject& root) {
  root.transform()->set_position(kPictureOrigin);
  root.set_layer(kWinPictureLayer);
  auto* picture = root.AddComponent<UI::Game::WinCrewRenderer>();
  picture->targetLayer = kWinPictureLayer;
  // Two rows of stands facing the camera, filled from the front middle outward; the back row
  // stands a little higher, between the front ones.
  const float front[] = {0.0f, -1.1f, 1.1f, -2.2f, 2.2f};
  // Each row has five places, so kWinStands may not exceed 10 without longer arrays. Stand 7, for
  // example, takes back[2] and stands at x = -1.65.
  const float back[] = {-0.55f, 0.55f, -1.65f, 1.65f, 2.75f};
  for (int i = 0; i < kWinStands; ++i) {
    const bool inFront = i < 5;
    const float x = inFront ? front[i] : back[i - 5];
    Engine::GameObject* stand = Engine::GameObject::Create("Stand" + std::to_string(i), root.transform());
    stand->set_layer(kWinPictureLayer);
    stand->transform()->set_localPosition(Vector3(x, inFront ? 0.0f : 0.3f, inFront ? 0.0f : 1.1f));
    Engine::GameObject* plinth = Engine::GameObject::Create("Plinth", stand->transform());
    plinth->set_layer(kWinPictureLayer);
    plinth->transform()->set_localPosition(Vector3(0.0f, -0.08f, 0.0f));
    Model(plinth, Engine::Models::Cylinder(0.42f, 0.16f, 24), Color(0.34f, 0.36f, 0.44f, 1.0f));
    // The copy stands on top of the plinth, turned toward the camera (a little inward).
    Engine::GameObject* spot = Engine::GameObject::Create("Spot", stand->transform());
    // The camera is on the negative z side, hence the half turn. The extra angle grows with the
    // distance from the middle: x = 2.2 gives 193.2 degrees and x = -2.2 gives 166.8, both turned
    // inward.
    spot->transform()->set_localRotation(Engine::Quat::Euler(0.0f, 180.0f + x * 6.0f, 0.0f));
    // The list order is the filling order, so the first entry is the front middle.
    picture->targetPositions.push_back(spot->transform());
  }
  Engine::GameObject* eye = Engine::GameObject::Create("PictureCamera", root.transform());
  // From 1.7 up and 4.4 back, a tilt of 12 degrees aims about 0.76 above the base of the front
  // row.
  eye->transform()->set_localPosition(Vector3(0.0f, 1.7f, -4.4f));
  eye->transform()->set_localRotation(Engine::Quat::Euler(12.0f, 0.0f, 0.0f));
  auto* camera = eye->AddComponent<Engine::Camera>();
  camera->set_fieldOfView(34.0f);
  camera->set_clearFlags(Engine::CameraClearFlags::SolidColor);
  // Clear to nothing: the glow behind the image shows around the winners.
  camera->set_backgroundColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
  // The mask has one bit per layer, so the layer number has to be shifted into place, not passed
  // as it is.
  camera->set_cullingMask(1 << kWinPictureLayer);
  picture->renderCamera = camera;
  return picture;
}

// Children are created from back to front: the background, the texts, the glow, then the picture
// over the glow. The panel component is added last, when the text, image and canvas it refers to
// exist.
UI::Game::WinPanel* BuildWinPanel(Engine::GameObject& root) {
  Engine::RectTransform::Of(&root);
  auto* canvas = root.AddComponent<Engine::Canvas>();
  canvas->set_sortingOrder(50);  // above the HUD
  auto* scaler = root.AddComponent<Engine::CanvasScaler>();
  scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
  root.AddComponent<UI::AutoCanvasScale>();
  Engine::Transform* at = root.transform();

  Engine::GameObject* shade = Rect("Background", at, Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
  shade->AddComponent<Engine::Image>()->set_color(Color(0.03f, 0.03f, 0.07f, 1.0f));  // takes every touch

  Engine::GameObject* title =
      Rect("WinText", at, Vector2(0.5f, 1.0f), Vector2(0.5f, 1.0f), Vector2(0.0f, -120.0f), Vector2(1000.0f, 150.0f));
  Engine::Text* winText = TextIn(title, "", 120, Color::white);
  Engine::GameObject* subtitle =
      Rect("Subtitle", at, Vector2(0.5f, 1.0f), Vector2(0.5f, 1.0f), Vector2(0.0f, -225.0f), Vector2(1000.0f, 60.0f));
  TextIn(subtitle, "win the match", 44, Color(0.8f, 0.82f, 0.9f, 1.0f));

  // The glow behind the picture sways and pulses.
  Engine::GameObject* glow =
      Rect("Glow", at, Vector2(0.5f), Vector2(0.5f), Vector2(0.0f, -20.0f), Vector2(1100.0f, 1100.0f));
  auto* glowImage = glow->AddComponent<Engine::Image>();
  glowImage->set_sprite(SunburstSprite());
  glowImage->set_color(Color(1.0f, 0.85f, 0.45f, 0.4f));
  // The glow is larger than the picture and reaches toward the buttons, so it must not catch
  // touches.
  glowImage->raycastTarget = false;
  glow->AddComponent<UI::Game::WinEffectRotation>();

  Engine::GameObject* pictureObject =
      Rect("Picture", at, Vector2(0.5f), Vector2(0.5f), Vector2(0.0f, -20.0f), Vector2(900.0f, 500.0f));
  auto* image = pictureObject->AddComponent<Engine::RawImage>();
  image->raycastTarget = false;

  // Makes a button anchored at the bottom middle and returns its object so that the caller can add
  // the behaviour. The caption goes out through text, which must not be null. At x = -240 and 240
  // the 420 wide faces leave a gap of 60.
  const auto button = [at](const std::string& name, const std::string& caption, float x, const Color& color,
                           Engine::Text** text) {
    Engine::GameObject* go =
        Rect(name, at, Vector2(0.5f, 0.0f), Vector2(0.5f, 0.0f), Vector2(x, 140.0f), Vector2(420.0f, 120.0f));
    auto* face = go->AddComponent<Engine::Image>();
    face->set_color(color);
    go->AddComponent<Engine::Button>()->set_targetGraphic(face);
    Engine::GameObject* label =
        Rect("Label", go->transform(), Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
    *text = TextIn(label, caption, 48, Color(0.08f, 0.08f, 0.1f, 1.0f));
    return go;
  };
  Engine::Text* playText = nullptr;
  Engine::Text* quitText = nullptr;
  auto* play = button("PlayAgain", "Play again", -240.0f, Color(0.45f, 0.85f, 0.5f, 1.0f), &playText)
                   ->AddComponent<UI::Game::PlayAgainButton>();
  play->buttonText = playText;
  play->disconnectedSprite = nullptr;  // the grey face of a disabled button says it
  button("Leave", "Leave", 240.0f, Color(0.92f, 0.92f, 0.95f, 1.0f), &quitText)
      ->AddComponent<UI::Game::QuitRoomButton>();

  auto* panel = root.AddComponent<UI::Game::WinPanel>();
  panel->winCrewRendererTemplate = &WinCrewRendererTemplate();
  panel->winText = winText;
  panel->rendererTarget = image;
  panel->canvas = canvas;
  // Only the canvas is switched off, so the object stays active while nothing is drawn; the panel
  // holds the canvas to show it.
  canvas->set_enabled(false);
  return panel;
}

}  // namespace

// The template is a function-local static, so its address stays valid for the panel that keeps a
// pointer to it.
const Engine::Template<UI::Game::WinCrewRenderer>& WinCrewRendererTemplate() {
  static const Engine::Template<UI::Game::WinCrewRenderer> t("WinCrewRenderer", &BuildPicture);
  return t;
}

const Engine::Template<UI::Game::WinPanel>& WinPanelTemplate() {
  static const Engine::Template<UI::Game::WinPanel> t("WinPanel", &BuildWinPanel);
  return t;
}

// The event system is ensured before the early return, so this also happens when the panel from an
// earlier match is reused.
UI::Game::WinPanel* EnsureWinPanel() {
  EnsureEventSystem();
  if (auto* existing = Vellumtide::LifetimeManagement::Lifetime::GetCached<UI::Game::WinPanel>()) return existing;
  return WinPanelTemplate().Instantiate();
}

// Created inactive so that the component does not wake before fillBar is set. Anchor and pivot are
// both the top left corner, which keeps the bar 40 units from the left and top edges at any screen
// size.
UI::Game::TasksProgressBar* CreateTasksProgressBar(Engine::Transform* hudRoot) {
  Engine::GameObject* bar = Engine::GameObject::CreateInactive("TasksProgressBar", hudRoot);
  Engine::RectTransform::Of(bar)->Set(Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f),
                                      Vector2(40.0f, -40.0f), Vector2(640.0f, 64.0f));
  bar->AddComponent<Engine::Image>()->set_color(Color(0.08f, 0.09f, 0.12f, 0.85f));
  Engine::GameObject* fillObject =
      Rect("Fill", bar->transform(), Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(-12.0f, -12.0f));
  auto* fill = fillObject->AddComponent<Engine::Image>();
  fill->type = Engine::ImageType::Filled;
  fill->fillMethod = Engine::FillMethod::Horizontal;
  fill->set_color(Color(0.3f, 0.85f, 0.35f, 1.0f));
  // Starts empty; the amount runs from 0 to 1 and cuts the image horizontally without changing its
  // rectangle.
  fill->set_fillAmount(0.0f);
  fill->raycastTarget = false;
  Engine::GameObject* label =
      Rect("Label", bar->transform(), Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
  TextIn(label, "TOTAL TASKS COMPLETED", 30, Color::white);
  auto* progress = bar->AddComponent<UI::Game::TasksProgressBar>();
  progress->fillBar = fill;
  bar->SetActive(true);
  return progress;
}

}  // namespace Content
