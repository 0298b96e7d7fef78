/*
 * Assembles the chat window, the button that opens it and the template for one chat line.
 * BuildChatPanel creates the window inactive, fills it with a header, a scroll list and an input
 * row, and gives ChatPanel the pointers it works with. ChatMessageTemplate makes a line out of two
 * calls of Bubble, one per side. BuildChatButton needs a finished panel, because its click flips
 * that panel's active flag. Nothing is sent, received or filled with text here; the code stops
 * once the components are wired.
 */
#include "content/lobby/ChatInterface.h"

#include "content/hud/HudTemplate.h"
#include "content/lobby/LobbyWidgets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/screens/lobby/ChatButton.h"
#include "src/screens/lobby/ChatMessageView.h"
#include "src/screens/lobby/ChatPanel.h"

namespace Content {
namespace {

using Engine::Color;
using Engine::Vector2;
using namespace LobbyWidgets;

// Used as both the preferred and the minimum height of a line, so a long message does not make its
// line taller.
constexpr float kLineHeight = 130.0f;

// Keeps the window's left edge at the middle of a landscape screen and at the left of a portrait
// one; the offsets stay the chat window's own (it moves its bottom above a soft keyboard).
class OrientationAnchors final : public Engine::Behaviour {
 public:
  // Writes the anchor just when it differs from the wanted one. The window is built with 0.5, so a
  // landscape screen needs no write and a portrait one is corrected on the first run. On a canvas
  // 1920 wide the left edge lands at 960 + 50 = 1010; on one 1080 wide, at 0 + 50.
  void Update() override {
    const float left = Engine::Screen::height() > Engine::Screen::width() ? 0.0f : 0.5f;
    Engine::RectTransform* rect = Engine::RectTransform::Of(gameObject());
    // An exact float comparison works here: 0 and 0.5 have exact representations, and the anchor
    // is set from these same values.
    if (rect->anchorMin().x == left) return;
    // Both offsets are read before the anchor moves and written back after it, so the insets,
    // including a bottom raised for the keyboard, come out unchanged whatever the anchor setter
    // does to them.
    const Engine::Vector2 offsetMin = rect->offsetMin();
    const Engine::Vector2 offsetMax = rect->offsetMax();
    rect->set_anchorMin(Vector2(left, rect->anchorMin().y));
    rect->set_offsetMin(offsetMin);
    rect->set_offsetMax(offsetMax);
  }
};

// One bubble: avatar at the outer edge, the name above the text.
UI::Lobby::ChatMessageView::MessageSetup Bubble(Engine::Transform* line, const std::string& name, bool right,
                                                const Color& color) {
  UI::Lobby::ChatMessageView::MessageSetup setup;
  Engine::GameObject* bubble = Filling(name, line);
  setup.messageObject = bubble;
  const float side = right ? 1.0f : 0.0f;
  Engine::GameObject* avatar = Placed("Avatar", bubble->transform(), Vector2(side, 0.5f),
                                      Vector2(right ? -44.0f : 44.0f, 0.0f), Vector2(64.0f, 64.0f));
  auto* avatarImage = Fill(avatar, Color(0.6f, 0.6f, 0.6f, 1.0f));
  avatarImage->set_sprite(CircleSprite());
  avatarImage->raycastTarget = false;
  setup.avatar = avatarImage;
  Engine::GameObject* body = Engine::GameObject::Create("Body", bubble->transform());
  // The shift of 50 moves the narrowed body away from the avatar: in the left bubble it starts 110
  // / 2 + 50 = 105 units in, past the avatar's end at 44 + 32 = 76, and stops 55 - 50 = 5 short of
  // the other edge. The right bubble mirrors this.
  Engine::RectTransform::Of(body)->Set(Vector2(0.0f), Vector2(1.0f), Vector2(0.5f),
                                       Vector2(right ? -50.0f : 50.0f, 0.0f), Vector2(-110.0f, -8.0f));
  Fill(body, color)->raycastTarget = false;
  Engine::GameObject* nameObject = Engine::GameObject::Create("Name", body->transform());
  Engine::RectTransform::Of(nameObject)
      ->Set(Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(0.5f, 1.0f), Vector2(0.0f, -2.0f),
            Vector2(-24.0f, 32.0f));
  setup.name = LabelIn(nameObject, "", 24, Color(0.75f, 0.8f, 0.9f, 1.0f), !right);
  if (right) setup.name->set_alignment(Engine::TextAnchor::MiddleRight);
  Engine::GameObject* textObject = Engine::GameObject::Create("Text", body->transform());
  Engine::RectTransform::Of(textObject)
      ->Set(Vector2(0.0f), Vector2(1.0f, 1.0f), Vector2(0.5f), Vector2(0.0f, -14.0f), Vector2(-24.0f, -34.0f));
  Engine::Text* text = LabelIn(textObject, "", 24, kTextColor, !right);
  if (right) text->set_alignment(Engine::TextAnchor::MiddleRight);
  setup.text = text;
  return setup;
}

}  // namespace

// The local static is built on the first call and then shared. BuildChatPanel stores its address
// in the panel, so this has to stay an object that outlives the windows.
const Engine::Template<UI::Lobby::ChatMessageView>& ChatMessageTemplate() {
  static const Engine::Template<UI::Lobby::ChatMessageView> line(
      "ChatMessage", [](Engine::GameObject& root) -> UI::Lobby::ChatMessageView* {
        Engine::RectTransform::Of(&root)->set_sizeDelta(Vector2(800.0f, kLineHeight));
        auto* element = root.AddComponent<Engine::LayoutElement>();
        element->preferredHeightValue = kLineHeight;
        element->minHeightValue = kLineHeight;
        auto* view = root.AddComponent<UI::Lobby::ChatMessageView>();
        view->other = Bubble(root.transform(), "Other", false, Color(0.2f, 0.22f, 0.28f, 1.0f));
        view->self = Bubble(root.transform(), "Self", true, Color(0.2f, 0.34f, 0.26f, 1.0f));
        return view;
      });
  return line;
}

UI::Lobby::ChatPanel* BuildChatPanel(Engine::Transform* parent) {
  Engine::GameObject* panelObject = Engine::GameObject::CreateInactive("ChatPanel", parent);
  // Stretched, offsets left/bottom 50 (the panel moves its bottom above a soft keyboard).
  Engine::RectTransform::Of(panelObject)
      ->Set(Vector2(0.5f, 0.0f), Vector2(1.0f, 1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(0.0f));
  Engine::RectTransform::Of(panelObject)->set_offsetMin(Vector2(50.0f));
  // The 130 at the top clears the lobby's button row: the chat button is centred 60 below the edge
  // and is 80 high, so it ends at 100.
  Engine::RectTransform::Of(panelObject)->set_offsetMax(Vector2(-50.0f, -130.0f));
  Fill(panelObject, kPanelColor);
  auto* panel = panelObject->AddComponent<UI::Lobby::ChatPanel>();
  // The right half of a landscape screen, the whole width of a portrait one.
  panelObject->AddComponent<OrientationAnchors>();

  Engine::GameObject* close =
      Placed("Close", panelObject->transform(), Vector2(1.0f, 1.0f), Vector2(-45.0f, -45.0f), Vector2(64.0f, 64.0f));
  // Closing hides the window and destroys nothing, so the same window can be opened again.
  ButtonOn(close, "X", Color(0.92f, 0.35f, 0.35f, 1.0f), 36)->onClick.Add([panelObject] {
    panelObject->SetActive(false);
  });
  Engine::GameObject* title =
      Placed("Title", panelObject->transform(), Vector2(0.0f, 1.0f), Vector2(150.0f, -45.0f), Vector2(260.0f, 64.0f));
  LabelIn(title, "Chat", 40, kTextColor, true);

  // The history: a vertical scroll list between the title and the input line.
  Engine::GameObject* scrollObject = Engine::GameObject::Create("Messages", panelObject->transform());
  // Leaves 110 - 10 = 100 units above for the title and 110 + 10 = 120 below. The input line ends
  // 100 above the bottom edge, which gives a gap of 20.
  Engine::RectTransform::Of(scrollObject)
      ->Set(Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f, 10.0f), Vector2(-40.0f, -220.0f));
  Fill(scrollObject, Color(0.0f, 0.0f, 0.0f, 0.25f));
  auto* scroll = scrollObject->AddComponent<Engine::ScrollRect>();
  Engine::GameObject* viewport = Filling("Viewport", scrollObject->transform());
  viewport->AddComponent<Engine::RectMask2D>();
  Engine::GameObject* content = Engine::GameObject::Create("Content", viewport->transform());
  // Pinned to the top with a top pivot, so the list grows downward. Its height starts at 0 and
  // comes from the fitter: three lines take 3 * 130 + 2 * 6 + 16 = 418 units.
  Engine::RectTransform::Of(content)->Set(Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 1.0f), Vector2(0.0f),
                                          Vector2(0.0f));
  auto* layout = content->AddComponent<Engine::VerticalLayoutGroup>();
  layout->childForceExpandHeight = false;
  layout->childControlHeight = true;
  layout->spacing = 6.0f;
  layout->padding = Engine::RectOffset{8, 8, 8, 8};
  content->AddComponent<Engine::ContentSizeFitter>()->verticalFit = Engine::FitMode::PreferredSize;
  scroll->set_viewport(Engine::RectTransform::Of(viewport));
  scroll->set_content(Engine::RectTransform::Of(content));
  scroll->horizontal = false;
  panel->messageList = content->transform();
  panel->chatMessageTemplate = &ChatMessageTemplate();

  // The input line along the bottom edge.
  Engine::InputField* input =
      Engine::DefaultControls::CreateInputField(panelObject->transform(), "Type a message", Vector2(100.0f, 80.0f));
  // Replaces the size passed at creation. The field stops 120 + 100 = 220 units before the right
  // edge and the send button reaches 100 + 80 = 180 in from it, so 40 stay free between them.
  Engine::RectTransform::Of(input->gameObject())
      ->Set(Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(0.5f, 0.0f), Vector2(-100.0f, 20.0f),
            Vector2(-240.0f, 80.0f));
  Engine::GameObject* send =
      Placed("Send", panelObject->transform(), Vector2(1.0f, 0.0f), Vector2(-100.0f, 60.0f), Vector2(160.0f, 80.0f));
  panel->inputField = input;
  panel->submitButton = ButtonOn(send, "SEND", kAccentColor, 32);
  return panel;
}

UI::Lobby::ChatButton* BuildChatButton(Engine::Transform* parent, UI::Lobby::ChatPanel* panel) {
  Engine::GameObject* buttonObject =
      Placed("ChatButton", parent, Vector2(1.0f, 1.0f), Vector2(-390.0f, -60.0f), Vector2(200.0f, 80.0f));
  Engine::Button* button = ButtonOn(buttonObject, "CHAT", Color(0.85f, 0.87f, 0.9f, 1.0f), 34);
  Engine::GameObject* panelObject = panel->gameObject();
  // The lambda keeps a raw pointer, so the panel must live at least as long as this button.
  // activeSelf is the panel's own flag, so the toggle does not depend on the state of its parents.
  button->onClick.Add([panelObject] { panelObject->SetActive(!panelObject->activeSelf()); });
  Engine::GameObject* mark = Placed("NewMessage", buttonObject->transform(), Vector2(1.0f, 1.0f), Vector2(-8.0f, -8.0f),
                                    Vector2(34.0f, 34.0f));
  auto* dot = Fill(mark, Color(0.95f, 0.25f, 0.25f, 1.0f));
  dot->set_sprite(CircleSprite());
  dot->raycastTarget = false;
  // Hidden before ChatButton receives it, so a new button shows no mark.
  mark->SetActive(false);
  auto* chatButton = buttonObject->AddComponent<UI::Lobby::ChatButton>();
  chatButton->newMesageIndicator = mark;
  return chatButton;
}

}  // namespace Content
