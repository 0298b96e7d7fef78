#include <string>

#include "content/scenes/MatchScenes.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/TextRenderer.h"
#include "src/match/GameLobby.h"
#include "src/networking/Network.h"

namespace Content {
namespace {

// Shows where the connection is: connecting, in the lobby, joining, in a room. The real menu
// screens replace this once they exist.
class MenuRoomState final : public Engine::Behaviour {
 public:
  Engine::TextRenderer* text = nullptr;

  void Update() override {
    using Gameplay::Networking::Network;
    std::string state;
    switch (Network::State()) {
      case Service::ClientState::Disconnected:
        state = "Offline";
        break;
      case Service::ClientState::Connecting:
      case Service::ClientState::Ready:
      case Service::ClientState::JoiningLobby:
        state = "Connecting...";
        break;
      case Service::ClientState::InLobby:
        state = "Ready to play";
        break;
      case Service::ClientState::Joining:
        state = "Joining room...";
        break;
      case Service::ClientState::InRoom:
        state = "Room " + Network::RoomName();
        break;
      case Service::ClientState::Leaving:
        state = "Leaving room...";
        break;
    }
    if (text != nullptr && text->text() != state) text->set_text(state);
  }
};

}  // namespace

void BuildMenuScene() {
  SetSceneLighting();
  Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
  cameraObject->set_tag("MainCamera");
  auto* camera = cameraObject->AddComponent<Engine::Camera>();
  camera->set_clearFlags(Engine::CameraClearFlags::SolidColor);
  camera->set_backgroundColor(Engine::Color(0.04f, 0.05f, 0.10f, 1.0f));
  cameraObject->transform()->set_position(Engine::Vector3(0.0f, 0.0f, -10.0f));

  Engine::GameObject* title = Engine::GameObject::Create("Title");
  title->transform()->set_position(Engine::Vector3(0.0f, 1.2f, 0.0f));
  auto* titleText = title->AddComponent<Engine::TextRenderer>();
  titleText->set_text("STOWAWAY");
  titleText->set_characterSize(1.2f);
  titleText->set_fontSize(96.0f);

  Engine::GameObject* state = Engine::GameObject::Create("Room State");
  state->transform()->set_position(Engine::Vector3(0.0f, -1.0f, 0.0f));
  auto* stateText = state->AddComponent<Engine::TextRenderer>();
  stateText->set_characterSize(0.45f);
  stateText->set_color(Engine::Color(0.8f, 0.85f, 0.95f, 1.0f));
  state->AddComponent<MenuRoomState>()->text = stateText;
}

}  // namespace Content
