/*
 * Turns the menu's buttons into room operations on NetworkingController. HostPanel and
 * FriendsPanel first ask ReadyController whether an operation may start, then set the pending code
 * and the status message, report to analytics and hand over the request. PlayButton starts nothing
 * itself: it calls HostPanel and shows whether the client is in the lobby. The results come later,
 * so FriendsPanel and PlayButton each keep a flag for the attempt under way and clear it by
 * polling the network state in Update.
 */
#include "src/menu/HostPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/menu/RoomCodeText.h"
#include "src/menu/RoomEntryStatus.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkingController.h"
#include "src/settings/Analytics.h"
#include "src/settings/GameSettingsController.h"

namespace UI::Menu {

using Gameplay::Networking::CreateRoomParameters;
using Gameplay::Networking::Network;
using Gameplay::Networking::NetworkCallbacks;
using Gameplay::Networking::NetworkingController;
using SaveManagement::GameSettingsController;
using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(HostPanel, LifetimeBehaviour);
VELLUMTIDE_LIFETIME_TYPE(FriendsPanel, LifetimeBehaviour);
VELLUMTIDE_LIFETIME_TYPE(PlayButton, LifetimeBehaviour);

namespace {

constexpr const char* kNotConnected = "Not connected to the server yet";

// The controller, when a room operation may start now (otherwise the player is told why).
NetworkingController* ReadyController() {
  NetworkingController* controller = NetworkingController::Instance();
  // The lobby is tested before the running join, so a client outside the lobby is told about the
  // connection even while a join is under way.
  if (controller == nullptr || !Network::InLobby()) {
    RoomEntryStatus::Show(kNotConnected);
    return nullptr;
  }
  if (controller->RoomConnectionInProgress()) {
    RoomEntryStatus::Show("Already joining a room...");
    return nullptr;
  }
  return controller;
}

}  // namespace

// Without a settings controller the impostor count, language and player limit keep the defaults of
// CreateRoomParameters; the visibility is set either way. The language travels as its number in
// the engine's enumeration, cut to one byte.
CreateRoomParameters SavedRoomParameters(bool visible) {
  CreateRoomParameters parameters;
  if (GameSettingsController* settings = GameSettingsController::Instance()) {
    parameters.impostorsCount = settings->ImpostorsCount();
    parameters.chatLanguageCode = static_cast<std::uint8_t>(settings->ChatLanguage());
    parameters.maxPlayers = settings->MaxPlayers();
  }
  parameters.isVisible = visible;
  return parameters;
}

// --- host ---

HostPanel::~HostPanel() = default;

// True means the request was handed to the controller, not that a room was entered. The pending
// code is emptied because this way in has no code, and one from an earlier join by code would
// otherwise remain.
bool HostPanel::OnHostButtonClick() {
  NetworkingController* controller = ReadyController();
  if (controller == nullptr) return false;
  RoomEntryStatus::SetPendingCode({});
  RoomEntryStatus::Show("Looking for a room...");
  Analytics::AnalyticsLog::Report("play");
  controller->JoinOrCreateRoom(SavedRoomParameters(true));
  return true;
}

// --- friends ---

FriendsPanel::~FriendsPanel() = default;

void FriendsPanel::Initialize() {
  LifetimeBehaviour::Initialize();
  // The click handlers are lambdas, so Dispose can remove them only by the tokens kept here. They
  // hold a Ref and check it before calling the panel.
  Engine::Ref<FriendsPanel> self(this);
  if (Engine::Button* create = createButton.get())
    createToken_ = create->onClick.Add([self] {
      if (FriendsPanel* panel = self.get()) panel->OnCreateClick();
    });
  if (Engine::Button* join = joinButton.get())
    joinToken_ = join->onClick.Add([self] {
      if (FriendsPanel* panel = self.get()) panel->OnJoinClick();
    });
  if (Engine::InputField* input = codeInput.get()) {
    input->onSubmit.Add(this, &FriendsPanel::OnSubmit);
    listening_ = true;
  }
  NetworkCallbacks::JoinRoomFailed.Add(this, &FriendsPanel::OnJoinRoomFailed);
}

void FriendsPanel::Dispose() {
  LifetimeBehaviour::Dispose();
  if (Engine::Button* create = createButton.get()) create->onClick.Remove(createToken_);
  if (Engine::Button* join = joinButton.get()) join->onClick.Remove(joinToken_);
  if (listening_)
    if (Engine::InputField* input = codeInput.get()) input->onSubmit.Remove(this, &FriendsPanel::OnSubmit);
  listening_ = false;
  NetworkCallbacks::JoinRoomFailed.Remove(this, &FriendsPanel::OnJoinRoomFailed);
}

void FriendsPanel::OnJoinRoomFailed(std::int16_t, const std::string&) {
  // The event is shared by the whole client, so a refusal also arrives for joins started
  // elsewhere, such as by Play; only one during this page's own join counts.
  if (joining_) refused_ = true;
}

// The connection controller waits out its full time for a room even after the server refused the
// code; a player who mistyped would wait ten seconds for the next try. A refused join of this page
// is stopped instead (outside the handler that reported it), so the next code can go at once.
void FriendsPanel::Update() {
  if (!joining_) return;
  NetworkingController* controller = NetworkingController::Instance();
  // The attempt is over once the client is in a room or the controller has stopped trying. Both
  // flags are cleared together, so a late refusal does not carry over to the next code.
  if (controller == nullptr || Network::InRoom() || !controller->RoomConnectionInProgress()) {
    joining_ = refused_ = false;
    return;
  }
  if (!refused_) return;
  // Cleared before the disconnect, so that it is requested once and a join failure reported during
  // it is ignored.
  joining_ = refused_ = false;
  controller->DisconnectFromRoom();
}

void FriendsPanel::OnEnable() {
  InspectClipboard();
}

// The flag is ignored, so the clipboard is read both on pausing and on resuming; the second picks
// up a code the player copied in another app.
void FriendsPanel::OnApplicationPause(bool) {
  InspectClipboard();
}

void FriendsPanel::InspectClipboard() {
  Engine::InputField* input = codeInput.get();
  if (input == nullptr) return;
  std::string code;
  // Text that holds no room code leaves the field alone, so a code being typed is not lost.
  if (RoomCodeText::FromClipboard(Engine::Clipboard::Get(), code)) input->set_text(code);
}

void FriendsPanel::OnSubmit(const std::string&) {
  OnJoinClick();
}

bool FriendsPanel::OnCreateClick() {
  NetworkingController* controller = ReadyController();
  if (controller == nullptr) return false;
  RoomEntryStatus::SetPendingCode({});
  RoomEntryStatus::Show("Creating a private room...");
  Analytics::AnalyticsLog::Report("create_room");
  controller->CreateRoom(SavedRoomParameters(false));
  return true;
}

// The code is checked before the connection, so a mistyped code is reported even while the client
// is offline. Success means that the join was requested; a later refusal is handled in Update.
bool FriendsPanel::OnJoinClick() {
  Engine::InputField* input = codeInput.get();
  if (input == nullptr) return false;
  const RoomCodeResult result = RoomCodeText::Clean(input->text());
  if (!result.ok()) {
    RoomEntryStatus::Show(result.error);
    return false;
  }
  // The player sees the code that is really used; writing it without notifying keeps the field's
  // change handlers quiet.
  if (input->text() != result.code) input->SetTextWithoutNotify(result.code);
  NetworkingController* controller = ReadyController();
  if (controller == nullptr) return false;
  RoomEntryStatus::SetPendingCode(result.code);
  RoomEntryStatus::Show("Joining room " + result.code + "...");
  Analytics::AnalyticsLog::Report("join_room");
  controller->JoinRoom(result.code);
  // Taken from the controller after the call, so Update does not watch a join that never started.
  joining_ = controller->RoomConnectionInProgress();
  refused_ = false;
  return true;
}

// --- play ---

PlayButton::~PlayButton() = default;

void PlayButton::Initialize() {
  LifetimeBehaviour::Initialize();
  if (Engine::Button* b = button.get()) {
    Engine::Ref<PlayButton> self(this);
    clickToken_ = b->onClick.Add([self] {
      if (PlayButton* play = self.get()) play->OnClick();
    });
  }
}

void PlayButton::Dispose() {
  LifetimeBehaviour::Dispose();
  if (Engine::Button* b = button.get()) b->onClick.Remove(clickToken_);
}

// Lobby events are heard only while enabled, so changes made in the meantime are missed; the look
// is therefore set from the current network state and not from the last event.
void PlayButton::OnEnable() {
  if (!listening_) {
    NetworkCallbacks::JoinedLobby.Add(this, &PlayButton::OnJoinedLobby);
    NetworkCallbacks::LeftLobby.Add(this, &PlayButton::OnLeftLobby);
    listening_ = true;
  }
  attempting_ = false;
  if (Network::InLobby()) {
    ShowReady();
  } else {
    ShowWaiting();
  }
}

void PlayButton::OnDisable() {
  if (!listening_) return;
  NetworkCallbacks::JoinedLobby.Remove(this, &PlayButton::OnJoinedLobby);
  NetworkCallbacks::LeftLobby.Remove(this, &PlayButton::OnLeftLobby);
  listening_ = false;
}

void PlayButton::OnJoinedLobby() {
  ShowReady();
}
void PlayButton::OnLeftLobby() {
  ShowWaiting();
}

void PlayButton::ShowReady() {
  waiting_ = false;
  // Returning to the lobby during an attempt keeps the button locked; Update frees it once the
  // controller is no longer connecting.
  if (Engine::Button* b = button.get()) b->set_interactable(!attempting_);
  if (Engine::Transform* circle = loadingCircle.get()) circle->gameObject()->SetActive(false);
  if (Engine::GameObject* icon = playIcon.get()) icon->SetActive(true);
}

void PlayButton::ShowWaiting() {
  waiting_ = true;
  if (Engine::Button* b = button.get()) b->set_interactable(false);
  if (Engine::Transform* circle = loadingCircle.get()) circle->gameObject()->SetActive(true);
  if (Engine::GameObject* icon = playIcon.get()) icon->SetActive(false);
}

void PlayButton::OnClick() {
  auto* host = Lifetime::GetCached<HostPanel>();
  if (host == nullptr) {
    Engine::Debug::LogError("Play: no host panel", this);
    return;
  }
  // A refused start has already shown its message and leaves the button usable.
  if (!host->OnHostButtonClick()) return;
  attempting_ = true;
  if (Engine::Button* b = button.get()) b->set_interactable(false);
}

void PlayButton::Update() {
  // While waiting only the circle turns, and an attempt is not examined until the lobby is back.
  // The angle comes from real time at -180 degrees a second: -90 after 0.5 s, a full turn every 2
  // s.
  if (waiting_) {
    if (Engine::Transform* circle = loadingCircle.get())
      circle->set_localEulerAngles({0.0f, 0.0f, -180.0f * static_cast<float>(Engine::Time::realtimeSinceStartup())});
    return;
  }
  // A refused or timed-out attempt leaves the client in the lobby: Play works again.
  if (!attempting_) return;
  NetworkingController* controller = NetworkingController::Instance();
  if (Network::InLobby() && (controller == nullptr || !controller->RoomConnectionInProgress())) {
    attempting_ = false;
    if (Engine::Button* b = button.get()) b->set_interactable(true);
  }
}

}  // namespace UI::Menu
