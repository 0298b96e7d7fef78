/*
 * Connects the win screen's two buttons to the network layer. Each component subscribes to its
 * button's click in Initialize and drops the same subscription in Dispose; the play-again one also
 * listens for the room being left. A click first asks the lobby or the networking controller to
 * act and then destroys the surrounding WinPanel, even when that service was absent and only an
 * error was logged.
 */
#include "src/screens/WinButtons.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameLobby.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkingController.h"
#include "src/screens/WinPanel.h"

namespace UI::Game {

using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(PlayAgainButton, LifetimeBehaviour);
VELLUMTIDE_LIFETIME_TYPE(QuitRoomButton, LifetimeBehaviour);

namespace {
void CloseWinScreen(const Engine::Component* button) {
  // Both click handlers call this last, because destroying the panel's object takes the button
  // beneath it along. A button with no panel above it closes nothing.
  if (WinPanel* panel = WinPanel::Above(button)) Engine::Object::Destroy(panel->gameObject());
}
}  // namespace

PlayAgainButton::~PlayAgainButton() = default;

void PlayAgainButton::Initialize() {
  LifetimeBehaviour::Initialize();
  Gameplay::Networking::NetworkCallbacks::LeftRoom.Add(this, &PlayAgainButton::OnLeftRoom);
  if (auto* button = GetComponent<Engine::Button>()) button->onClick.Add(this, &PlayAgainButton::OnClick);
}

void PlayAgainButton::Dispose() {
  LifetimeBehaviour::Dispose();
  // LeftRoom is reached statically and not through this object, so the entry has to be taken out
  // here or it would go on naming a disposed button.
  Gameplay::Networking::NetworkCallbacks::LeftRoom.Remove(this, &PlayAgainButton::OnLeftRoom);
  if (auto* button = GetComponent<Engine::Button>()) button->onClick.Remove(this, &PlayAgainButton::OnClick);
}

void PlayAgainButton::OnLeftRoom() {
  // Nothing sets this back to false, so the button stays out of use for the rest of its life.
  // OnClick tests the flag itself and does not rely on the greyed-out button to block clicks.
  disconnected = true;
  if (disconnectedSprite != nullptr) {
    if (auto* image = GetComponent<Engine::Image>()) image->set_sprite(disconnectedSprite);
  }
  if (auto* button = GetComponent<Engine::Button>()) button->set_interactable(false);
  if (buttonText != nullptr) buttonText->set_text("Disconnected");
}

void PlayAgainButton::OnClick() {
  if (disconnected) return;  // the room is gone: there is nothing to play again in
  if (Gameplay::GameLobby* lobby = Gameplay::GameLobby::Instance()) {
    lobby->PlayAgain();
  } else {
    Engine::Debug::LogError("PlayAgainButton: no GameLobby", this);
  }
  CloseWinScreen(this);
}

QuitRoomButton::~QuitRoomButton() = default;

void QuitRoomButton::Initialize() {
  LifetimeBehaviour::Initialize();
  if (auto* button = GetComponent<Engine::Button>()) button->onClick.Add(this, &QuitRoomButton::OnClick);
}

void QuitRoomButton::Dispose() {
  LifetimeBehaviour::Dispose();
  if (auto* button = GetComponent<Engine::Button>()) button->onClick.Remove(this, &QuitRoomButton::OnClick);
}

void QuitRoomButton::OnClick() {
  if (auto* controller = Lifetime::GetCached<Gameplay::Networking::NetworkingController>()) {
    controller->DisconnectFromRoom();
  } else {
    Engine::Debug::LogError("QuitRoomButton: no NetworkingController", this);
  }
  CloseWinScreen(this);
}

}  // namespace UI::Game
