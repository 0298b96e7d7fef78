/*
 * Feeds one message line from two sources: failed joins reported by the network callbacks, and a
 * connection check made in Update. Show is the static way in, logging the text and passing it to
 * the cached component, whose Display stores it and writes the label. Display also records whether
 * the unreachable message is the one on view, and Update relies on that to avoid repeating or
 * wrongly clearing messages.
 */
#include "src/menu/RoomEntryStatus.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/RoomEntryError.h"

namespace UI::Menu {

using Gameplay::Networking::Network;
using Gameplay::Networking::NetworkCallbacks;
using Gameplay::Networking::RoomEntryError;
using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(RoomEntryStatus, LifetimeBehaviour);

namespace {
constexpr const char* kUnreachable = "Cannot reach the server. Trying again...";
// Kept outside the component because SetPendingCode is static and works with no status line
// present. It holds the last code given until another replaces it.
std::string g_pendingCode;
}  // namespace

RoomEntryStatus::~RoomEntryStatus() = default;

void RoomEntryStatus::Initialize() {
  LifetimeBehaviour::Initialize();
  NetworkCallbacks::JoinRoomFailed.Add(this, &RoomEntryStatus::OnJoinRoomFailed);
}

void RoomEntryStatus::Dispose() {
  LifetimeBehaviour::Dispose();
  NetworkCallbacks::JoinRoomFailed.Remove(this, &RoomEntryStatus::OnJoinRoomFailed);
}

void RoomEntryStatus::Show(const std::string& message) {
  Engine::Debug::Log("Menu message: " + message);
  if (RoomEntryStatus* status = Lifetime::GetCached<RoomEntryStatus>()) status->Display(message);
}

void RoomEntryStatus::SetPendingCode(const std::string& code) {
  g_pendingCode = code;
}

void RoomEntryStatus::Display(const std::string& message) {
  shown_ = message;
  // Compares the text itself, so any other message resets the flag, and Update can show the
  // unreachable one again while still offline.
  unreachableShown_ = message == kUnreachable;
  if (Engine::Text* line = text.get()) line->set_text(message);
}

void RoomEntryStatus::OnJoinRoomFailed(std::int16_t code, const std::string& message) {
  const std::string& room = g_pendingCode;
  switch (Gameplay::Networking::RoomEntryErrorOf(code)) {
    case RoomEntryError::NotFound:
      Show("No room has the code " + room);
      break;
    case RoomEntryError::Full:
      Show("Room " + room + " is full");
      break;
    case RoomEntryError::Started:
      Show("The match in room " + room + " has already started");
      break;
    // A failure without a specific reason falls back on the server's own message, naming the room
    // if a code was set.
    case RoomEntryError::None:
    case RoomEntryError::Other:
      Show(room.empty() ? "The server refused the room: " + message : "Cannot join room " + room + ": " + message);
      break;
  }
}

// Polled rather than told: a connection that never comes up raises no event at all.
void RoomEntryStatus::Update() {
  if (Network::IsConnectedAndReady()) {
    // One connected frame restarts the count: 2.9 s offline, a brief connection, and the full 3 s
    // must pass again.
    offlineSeconds_ = 0.0f;
    // Clears nothing but the unreachable message, so a join refusal stays readable while
    // connected.
    if (unreachableShown_) Display("");
    return;
  }
  offlineSeconds_ += Engine::Time::unscaledDeltaTime();
  // Without the flag test the message would be shown and logged on each offline frame.
  if (offlineSeconds_ >= kUnreachableSeconds && !unreachableShown_) Show(kUnreachable);
}

}  // namespace UI::Menu
