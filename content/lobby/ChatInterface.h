#pragma once
// The chat window and its button, built from code; the meeting screen may place the same window.
#include "engine/core/Template.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace UI::Lobby {
class ChatButton;
class ChatMessageView;
class ChatPanel;
}  // namespace UI::Lobby

namespace Content {

// One chat line: the own bubble on the right, the others' on the left, each with an avatar.
const Engine::Template<UI::Lobby::ChatMessageView>& ChatMessageTemplate();
// The window under `parent`, closed (inactive) until opened: list, input, send and close buttons.
UI::Lobby::ChatPanel* BuildChatPanel(Engine::Transform* parent);
// The button that opens and closes `panel`, with its new-message mark, at the top right.
UI::Lobby::ChatButton* BuildChatButton(Engine::Transform* parent, UI::Lobby::ChatPanel* panel);

}  // namespace Content
