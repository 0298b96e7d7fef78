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
    const Service::ClientState current = Network::State();
    // Rebuilt only when something changed: no text work in a steady frame.
    if (shown_ && current == state_ && (current != Service::ClientState::InRoom || Network::RoomName() == room_))
      return;
    shown_ = true;
    state_ = current;
    room_ = current == Service::ClientState::InRoom ? Network::RoomName() : std::string();
    if (text != nullptr) text->set_text(Describe(current, room_));
  }

 private:
  static std::string Describe(Service::ClientState state, const std::string& room) {
    switch (state) {
      case Service::ClientState::Disconnected:
        return "Offline";
      case Service::ClientState::Connecting:
      case Service::ClientState::Ready:
      case Service::ClientState::JoiningLobby:
        return "Connecting...";
      case Service::ClientState::InLobby:
        return "Ready to play";
      case Service::ClientState::Joining:
        return "Joining room...";
      case Service::ClientState::InRoom:
        return "Room " + room;
      case Service::ClientState::Leaving:
        return "Leaving room...";
    }
    return {};
  }

  bool shown_ = false;
  Service::ClientState state_ = Service::ClientState::Disconnected;
  std::string room_;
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
