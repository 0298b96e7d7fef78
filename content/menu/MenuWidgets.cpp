/*
 * Builds the menu's widgets in layers: Box and Stretched create a placed object, Fill and the
 * label helpers put graphics on it, and the Make functions combine these or adapt the engine's
 * default controls. Each control is returned with its look and place set but without behaviour, so
 * handlers and owning components are the caller's job. MakeCanvas supplies the inactive root under
 * which a screen is assembled before being activated.
 */
#include "content/menu/MenuWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "src/ui/AutoCanvasScale.h"

namespace Content::MenuWidgets {

using Engine::Vector2;

Engine::GameObject* Box(Engine::Transform* parent, const std::string& name, Vector2 anchor, Vector2 position,
                        Vector2 size) {
  Engine::GameObject* go = Engine::GameObject::Create(name, parent);
  // The anchor doubles as the pivot, so position is the gap between matching edges: anchor (0.5,
  // 1) with y -30 puts the box's top 30 below its parent's top.
  Engine::RectTransform::Of(go)->Set(anchor, anchor, anchor, position, size);
  return go;
}

Engine::GameObject* Stretched(Engine::Transform* parent, const std::string& name) {
  Engine::GameObject* go = Engine::GameObject::Create(name, parent);
  Engine::RectTransform::Of(go)->Stretch();
  return go;
}

Engine::Image* Fill(Engine::GameObject* go, const Engine::Color& color) {
  auto* image = go->AddComponent<Engine::Image>();
  image->set_color(color);
  return image;
}

Engine::Text* Label(Engine::Transform* parent, const std::string& text, int size, const Engine::Color& color,
                    Engine::TextAnchor alignment) {
  auto* label = Stretched(parent, "Label")->AddComponent<Engine::Text>();
  label->set_text(text);
  label->set_fontSize(size);
  label->set_alignment(alignment);
  label->set_color(color);
  // Text lies over buttons and must not catch their presses.
  label->raycastTarget = false;
  return label;
}

Engine::Text* LabelAt(Engine::Transform* parent, const std::string& text, int size, const Engine::Color& color,
                      Vector2 anchor, Vector2 position, Vector2 boxSize, Engine::TextAnchor alignment) {
  Engine::GameObject* go = Box(parent, "Label", anchor, position, boxSize);
  auto* label = go->AddComponent<Engine::Text>();
  label->set_text(text);
  label->set_fontSize(size);
  label->set_alignment(alignment);
  label->set_color(color);
  label->raycastTarget = false;
  return label;
}

Engine::Button* MakeButton(Engine::Transform* parent, const std::string& name, const std::string& label, Vector2 anchor,
                           Vector2 position, Vector2 size, const Engine::Color& color, int fontSize) {
  Engine::GameObject* go = Box(parent, name, anchor, position, size);
  Engine::Image* image = Fill(go, color);
  auto* button = go->AddComponent<Engine::Button>();
  button->set_targetGraphic(image);
  // The label child is created even for an empty caption, so a button built here has a Text to
  // find.
  Label(go->transform(), label, fontSize, Colors::darkText);
  return button;
}

Engine::InputField* MakeInput(Engine::Transform* parent, const std::string& name, const std::string& placeholder,
                              Vector2 anchor, Vector2 position, Vector2 size, int fontSize) {
  Engine::InputField* field = Engine::DefaultControls::CreateInputField(parent, placeholder, size);
  field->gameObject()->set_name(name);
  // The default control takes a size but no anchor, so the rectangle is set again in full.
  Engine::RectTransform::Of(field->gameObject())->Set(anchor, anchor, anchor, position, size);
  if (Engine::Text* text = field->textComponent()) text->set_fontSize(fontSize);
  // Hint and typed text share one size, so the text does not jump when typing starts. The cast
  // yields null for a placeholder that is missing or not a Text, which is then left alone.
  if (auto* hint = dynamic_cast<Engine::Text*>(field->placeholder())) hint->set_fontSize(fontSize);
  return field;
}

Engine::Slider* MakeSlider(Engine::Transform* parent, const std::string& name, Vector2 anchor, Vector2 position,
                           Vector2 size) {
  Engine::Slider* slider = Engine::DefaultControls::CreateSlider(parent, size);
  slider->gameObject()->set_name(name);
  Engine::RectTransform::Of(slider->gameObject())->Set(anchor, anchor, anchor, position, size);
  return slider;
}

Engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
  Engine::GameObject* root = Engine::GameObject::CreateInactive(name);
  // Called for its effect on the object; the result is not needed.
  Engine::RectTransform::Of(root);
  root->AddComponent<Engine::Canvas>()->set_sortingOrder(sortingOrder);
  auto* scaler = root->AddComponent<Engine::CanvasScaler>();
  // Makes sizes canvas units that scale with the screen, which the fixed numbers in the menu's
  // layouts depend on.
  scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
  root->AddComponent<UI::AutoCanvasScale>();
  return root;
}

}  // namespace Content::MenuWidgets
