#pragma once
// The lobby scene's interface: the player count and start button, the room settings panel, the
// chat, and the buttons that open them. Built from code into the loaded scene.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Content {

struct LobbyInterface {
  Engine::Ref<Engine::GameObject> root;      // the canvas
  Engine::Ref<Engine::GameObject> settings;  // the settings panel (closed at first)
  Engine::Ref<Engine::GameObject> chat;      // the chat window (closed at first)
};

// Builds the interface into the current scene (an event system is made when none exists).
LobbyInterface BuildLobbyInterface();
// The settings panel alone under `parent`: a title, the recommended switch and one row per room
// setting. Closed (inactive) until opened.
Engine::GameObject* BuildSettingsPanel(Engine::GameObject* parent);

}  // namespace Content
