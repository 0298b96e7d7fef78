#pragma once
// The menu's ways into a room: Play (join any standard room or create one, with the saved host
// settings), and the friends' screen (a private room, or a friend's room by its code).
#include <cstdint>

#include "engine/core/Ref.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/networking/RoomTypes.h"

namespace Engine {
class Button;
class InputField;
class Transform;
}  // namespace Engine

namespace UI::Menu {

// The saved host settings as room parameters (`visible` false for a friends' room).
Gameplay::Networking::CreateRoomParameters SavedRoomParameters(bool visible);

class HostPanel final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~HostPanel() override;
  // Join any standard room or create one; false (with a message) when not in the lobby.
  bool OnHostButtonClick();
};

class FriendsPanel final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  Engine::Ref<Engine::Button> createButton;
  Engine::Ref<Engine::Button> joinButton;
  Engine::Ref<Engine::InputField> codeInput;

  ~FriendsPanel() override;
  bool OnCreateClick();
  // Cleans the typed code (or refuses it with a message) and joins.
  bool OnJoinClick();
  // A room code on the clipboard goes into the field.
  void InspectClipboard();

  void OnEnable() override;
  void OnApplicationPause(bool paused) override;
  void Update() override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnSubmit(const std::string& text);
  void OnJoinRoomFailed(std::int16_t code, const std::string& message);
  bool joining_ = false;  // a join by code of this page is under way
  bool refused_ = false;  // and the server refused it
  std::uint64_t createToken_ = 0;
  std::uint64_t joinToken_ = 0;
  bool listening_ = false;
};

// Play: waits (turning circle, not clickable) while the client is not in the service's lobby.
class PlayButton final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  Engine::Ref<Engine::Button> button;
  Engine::Ref<Engine::Transform> loadingCircle;
  Engine::Ref<Engine::GameObject> playIcon;

  ~PlayButton() override;
  bool waiting() const { return waiting_; }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnClick();
  void OnJoinedLobby();
  void OnLeftLobby();
  void ShowReady();
  void ShowWaiting();
  std::uint64_t clickToken_ = 0;
  bool waiting_ = false;
  bool attempting_ = false;  // clicked; usable again if the attempt ends outside a room
  bool listening_ = false;
};

}  // namespace UI::Menu
