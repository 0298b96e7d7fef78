/*
 * Builds the touch HUD in code under one canvas: a joystick at the lower left, action buttons at
 * the lower right and a task list at the upper left. Small helpers place the elements and the
 * larger ones combine them with the abilities that drive them. The root stays inactive until the
 * whole tree is wired, so the abilities wake with their fields set and their children present. The
 * disc and ring sprites are drawn once and shared by the buttons and the joystick.
 */
#include "content/hud/HudTemplate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/hud/InputButtonAbility.h"
#include "src/hud/JoystickAbility.h"
#include "src/hud/TodoListUIAbility.h"
#include "src/hud/UICharacter.h"
#include "src/hud/UIOptions.h"
#include "src/ui/AutoCanvasScale.h"

namespace Content {
namespace {

using Engine::Color;
using Engine::Vector2;

constexpr float kButtonSize = 210.0f;
constexpr float kMargin = 50.0f;

// Draws a white disc, or a ring if inner is above 0, where inner is the hole's share of the
// radius. With r = 64 and inner = 0.9 the hole ends at 57.6: alpha climbs from 0 there to 1 at
// 58.6, stays full up to 63 and falls to 0 at 64.
std::shared_ptr<Engine::Sprite> MakeDisc(float inner) {
  constexpr int kSize = 128;
  auto texture = Engine::Texture2D::Create(kSize, kSize);
  auto& data = texture->mutableData();
  const float r = kSize * 0.5f;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Measured from the pixel's centre, which keeps the shape symmetric: columns 63 and 64 lie
      // at -0.5 and +0.5.
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      float a = std::clamp(r - d, 0.0f, 1.0f);  // one pixel of soft edge outside
      // Left out for a full disc, because the four middle pixels have d = 0.71 and would come out
      // partly transparent.
      if (inner > 0.0f) a *= std::clamp(d - inner * r, 0.0f, 1.0f);
      const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
      // White in all three channels, so the colour set on the image decides the tint; the shape is
      // in the alpha alone.
      data[i] = data[i + 1] = data[i + 2] = 255;
      data[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
    }
  }
  texture->Apply();
  return Engine::Sprite::Create(texture, Engine::Rect(0, 0, kSize, kSize));
}

// Both anchors are the same point and the pivot is the middle, so size is the real size and
// position is where the centre lies relative to that point of the parent.
Engine::GameObject* Element(const std::string& name, Engine::Transform* parent, Vector2 anchor, Vector2 position,
                            Vector2 size) {
  Engine::GameObject* go = Engine::GameObject::Create(name, parent);
  Engine::RectTransform::Of(go)->Set(anchor, anchor, Vector2(0.5f), position, size);
  return go;
}

Engine::GameObject* Stretched(const std::string& name, Engine::Transform* parent) {
  Engine::GameObject* go = Engine::GameObject::Create(name, parent);
  Engine::RectTransform::Of(go)->Stretch();
  return go;
}

Engine::Text* Label(Engine::Transform* parent, const std::string& text, int size, const Color& color) {
  Engine::GameObject* go = Stretched("Label", parent);
  auto* label = go->AddComponent<Engine::Text>();
  label->set_text(text);
  label->set_fontSize(size);
  label->set_alignment(Engine::TextAnchor::MiddleCenter);
  label->set_color(color);
  // Text must not catch touches, or it would take them from the button it lies on.
  label->raycastTarget = false;
  return label;
}

// The task list under the crew's task bar: a toggle, then a dark panel of lines that grows with
// them. The HUD's own unit finds the ability when it wakes.
void TaskList(Engine::Transform* root) {
  Engine::GameObject* toggle = Engine::GameObject::Create("TasksToggle", root);
  Engine::RectTransform::Of(toggle)->Set(Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f),
                                         Vector2(40.0f, -120.0f), Vector2(180.0f, 52.0f));
  toggle->AddComponent<Engine::Image>()->set_color(Color(0.12f, 0.14f, 0.18f, 0.85f));
  auto* button = toggle->AddComponent<Engine::Button>();
  Label(toggle->transform(), "TASKS", 28, Color(0.95f, 0.95f, 0.95f, 1.0f));

  Engine::GameObject* panel = Engine::GameObject::Create("TaskList", root);
  // The pivot is the top left corner, so the panel grows downwards as lines are added. The toggle
  // covers -120 to -172, which leaves a gap of 8 above the panel.
  Engine::RectTransform::Of(panel)->Set(Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f),
                                        Vector2(40.0f, -180.0f), Vector2(640.0f, 60.0f));
  panel->AddComponent<Engine::Image>()->set_color(Color(0.08f, 0.09f, 0.12f, 0.72f));
  auto* layout = panel->AddComponent<Engine::VerticalLayoutGroup>();
  layout->padding = Engine::RectOffset{18, 18, 12, 12};
  layout->spacing = 4.0f;
  layout->childAlignment = Engine::TextAnchor::UpperLeft;
  auto* fitter = panel->AddComponent<Engine::ContentSizeFitter>();
  fitter->verticalFit = Engine::FitMode::PreferredSize;

  // The ability sits beside the panel and not on it, so switching the panel off leaves the ability
  // active.
  auto* list = Engine::GameObject::Create("TodoList", root)->AddComponent<Gameplay::UI::TodoListUIAbility>();
  list->panel = panel->transform();
  list->listGroup = panel->transform();
  list->toggleButton = button;
}

// Makes one round button, placed by its centre from the lower right corner, so x is negative. The
// input name goes to the ability while the caption is only shown: "Attack" reads KILL.
Gameplay::UI::InputButtonAbility* ActionButton(Engine::Transform* parent, const std::string& input,
                                               const std::string& caption, Vector2 position, const Color& color,
                                               bool cooldown) {
  Engine::GameObject* go = Element(input + "Button", parent, Vector2(1.0f, 0.0f), position, Vector2(kButtonSize));
  auto* image = go->AddComponent<Engine::Image>();
  image->set_sprite(CircleSprite());
  image->set_color(color);
  Engine::GameObject* rim = Stretched("Rim", go->transform());
  auto* ring = rim->AddComponent<Engine::Image>();
  ring->set_sprite(RingSprite());
  ring->set_color(Color(1.0f, 1.0f, 1.0f, 0.85f));
  ring->raycastTarget = false;
  Label(go->transform(), caption, 40, Color(0.08f, 0.08f, 0.1f, 1.0f));
  auto* button = go->AddComponent<Gameplay::UI::InputButtonAbility>();
  button->inputName = input;
  button->targetGraphic = image;
  if (cooldown) {
    // The dark sweep of the remaining cooldown, and its seconds.
    Engine::GameObject* fillObject = Stretched("Cooldown", go->transform());
    auto* fill = fillObject->AddComponent<Engine::Image>();
    fill->set_sprite(CircleSprite());
    fill->type = Engine::ImageType::Filled;
    fill->fillMethod = Engine::FillMethod::Radial360;
    fill->fillOrigin = 2;
    fill->set_color(Color(0.0f, 0.0f, 0.0f, 0.55f));
    // Empty at the start, so no sweep shows until the fill amount is raised.
    fill->set_fillAmount(0.0f);
    fill->raycastTarget = false;
    fillObject->AddComponent<Gameplay::UI::FillAmountOption>();
    Engine::GameObject* secondsObject =
        Element("Seconds", go->transform(), Vector2(0.5f, 1.0f), Vector2(0, 30), Vector2(kButtonSize, 60));
    // Centred 30 above the button's top edge and 60 high, so the number stands just on top of the
    // button without covering it.
    auto* seconds = secondsObject->AddComponent<Engine::Text>();
    seconds->set_fontSize(44);
    seconds->set_alignment(Engine::TextAnchor::MiddleCenter);
    seconds->set_color(Color::white);
    seconds->raycastTarget = false;
    secondsObject->AddComponent<Gameplay::UI::TextOption>();
  }
  return button;
}

void Joystick(Engine::Transform* parent) {
  // The area takes the first touch anywhere on the lower left and brings the stick to it.
  Engine::GameObject* area = Engine::GameObject::Create("JoystickArea", parent);
  // The anchors differ here, so the zero size means exactly the span between them: 42% of the
  // parent's width and 62% of its height.
  Engine::RectTransform::Of(area)->Set(Vector2(0.0f), Vector2(0.42f, 0.62f), Vector2(0.0f), Vector2(0.0f),
                                       Vector2(0.0f));
  // Fully transparent but still a raycast target: the image is there to receive touches. The
  // stick's own images have theirs switched off, so touches on them reach this area.
  area->AddComponent<Engine::Image>()->set_color(Color(1.0f, 1.0f, 1.0f, 0.0f));
  // Half of 340 is 170, so a centre at 50 + 170 = 220 leaves the margin of 50 free on both sides.
  Engine::GameObject* stick =
      Element("Joystick", area->transform(), Vector2(0.0f), Vector2(kMargin + 170.0f, kMargin + 170.0f), Vector2(340));
  auto* base = stick->AddComponent<Engine::Image>();
  base->set_sprite(CircleSprite());
  base->set_color(Color(1.0f, 1.0f, 1.0f, 0.18f));
  base->raycastTarget = false;
  Engine::GameObject* rim = Stretched("Rim", stick->transform());
  auto* ring = rim->AddComponent<Engine::Image>();
  ring->set_sprite(RingSprite());
  ring->set_color(Color(1.0f, 1.0f, 1.0f, 0.5f));
  ring->raycastTarget = false;
  Engine::GameObject* knob = Element("Knob", stick->transform(), Vector2(0.5f), Vector2(0.0f), Vector2(130));
  auto* knobImage = knob->AddComponent<Engine::Image>();
  knobImage->set_sprite(CircleSprite());
  knobImage->set_color(Color(1.0f, 1.0f, 1.0f, 0.75f));
  knobImage->raycastTarget = false;
  auto* joystick = stick->AddComponent<Gameplay::UI::JoystickAbility>();
  joystick->joy = Engine::RectTransform::Of(knob);
  area->AddComponent<Gameplay::UI::AreaJoysticAbility>();
}

}  // namespace

const std::shared_ptr<Engine::Sprite>& CircleSprite() {
  static const std::shared_ptr<Engine::Sprite> disc = MakeDisc(0.0f);
  return disc;
}

// The rim is a tenth of the radius, 6.4 of 64 pixels; stretched over a button of 210 it is about
// 10.5 wide.
const std::shared_ptr<Engine::Sprite>& RingSprite() {
  static const std::shared_ptr<Engine::Sprite> ring = MakeDisc(0.9f);
  return ring;
}

// Leaves an existing event system alone. A new one is kept across scene loads, so a HUD made in a
// later scene finds it here.
void EnsureEventSystem() {
  if (Engine::EventSystem::current() != nullptr) return;
  Engine::GameObject* object = Engine::GameObject::Create("EventSystem");
  object->AddComponent<Engine::EventSystem>();
  Engine::DontDestroyOnLoad(object);
}

GameHud CreateGameHud() {
  EnsureEventSystem();
  GameHud hud;
  hud.root = Engine::GameObject::CreateInactive("HUD");
  // The result is dropped; the call is made so that the root has its RectTransform before the
  // canvas and the children are added.
  Engine::RectTransform::Of(hud.root.get());
  hud.root->AddComponent<Engine::Canvas>()->set_sortingOrder(10);
  auto* scaler = hud.root->AddComponent<Engine::CanvasScaler>();
  scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
  hud.root->AddComponent<UI::AutoCanvasScale>();
  Engine::Transform* root = hud.root->transform();

  Joystick(root);
  // With a margin of 50 and a size of 210 these come to -155, 240 and 155. The kill button's
  // centre is then at x = -395 and the report button's at y = 395, each 30 clear of its neighbour.
  const float right = -(kMargin + kButtonSize * 0.5f);
  const float step = kButtonSize + 30.0f;
  const float bottom = kMargin + kButtonSize * 0.5f;
  ActionButton(root, "Use", "USE", Vector2(right, bottom), Color(0.93f, 0.93f, 0.96f, 1.0f), false);
  // Has the same place as the use button, so the two must be shown one at a time or they overlap.
  ActionButton(root, "Sabotage", "SABOTAGE", Vector2(right, bottom), Color(0.98f, 0.62f, 0.25f, 1.0f), false);
  ActionButton(root, "Attack", "KILL", Vector2(right - step, bottom), Color(0.92f, 0.3f, 0.3f, 1.0f), true);
  ActionButton(root, "Report", "REPORT", Vector2(right, bottom + step), Color(0.95f, 0.45f, 0.2f, 1.0f), false);

  TaskList(root);
  hud.unit = hud.root->AddComponent<Gameplay::UI::UICharacter>();
  // Set while the root is inactive, so the flag is in place when the unit wakes.
  hud.unit->isSingleton = true;
  hud.root->SetActive(true);
  return hud;
}

}  // namespace Content
