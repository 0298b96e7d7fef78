/*
 * Assembles lobby UI objects in two stages: a placement helper creates an object and sets its
 * rectangle, then the other helpers add an image, text or button to it. ButtonOn joins the stages,
 * using Fill for the background and a Filling child for the caption. No state is kept, so the
 * returned pointer is what a caller uses for further setup.
 */
#include "content/lobby/LobbyWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/audio/ButtonSound.h"
#include "tools/synth/SynthClips.h"

namespace Content::LobbyWidgets {

using Engine::Vector2;

Engine::GameObject* Placed(const std::string& name, Engine::Transform* parent, Vector2 anchor, Vector2 position,
                           Vector2 size) {
  Engine::GameObject* go = Engine::GameObject::Create(name, parent);
  Engine::RectTransform::Of(go)->Set(anchor, anchor, Vector2(0.5f), position, size);
  return go;
}

Engine::GameObject* Filling(const std::string& name, Engine::Transform* parent, float inset) {
  Engine::GameObject* go = Engine::GameObject::Create(name, parent);
  // Anchors span the whole parent, so size is relative to it: an inset of 10 gives -20, making a
  // 400-wide parent's child 380 wide.
  Engine::RectTransform::Of(go)->Set(Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f),
                                     Vector2(-2.0f * inset));
  return go;
}

Engine::Image* Fill(Engine::GameObject* go, const Engine::Color& color) {
  auto* image = go->AddComponent<Engine::Image>();
  image->set_color(color);
  return image;
}

Engine::Text* LabelIn(Engine::GameObject* go, const std::string& text, int size, const Engine::Color& color,
                      bool left) {
  auto* label = go->AddComponent<Engine::Text>();
  label->set_text(text);
  label->set_fontSize(size);
  label->set_alignment(left ? Engine::TextAnchor::MiddleLeft : Engine::TextAnchor::MiddleCenter);
  label->set_color(color);
  // Lets a press pass through the text to the button beneath.
  label->raycastTarget = false;
  return label;
}

Engine::Button* ButtonOn(Engine::GameObject* go, const std::string& caption, const Engine::Color& color, int fontSize) {
  Engine::Image* background = Fill(go, color);
  auto* button = go->AddComponent<Engine::Button>();
  button->set_targetGraphic(background);
  go->AddComponent<SaveManagement::ButtonSound>()->audioClip = Synth::Clip("click");
  // An empty caption creates no child at all.
  if (!caption.empty())
    LabelIn(Filling("Caption", go->transform()), caption, fontSize, Engine::Color(0.06f, 0.06f, 0.08f, 1.0f));
  return button;
}

}  // namespace Content::LobbyWidgets
