/*
 * Shows a room code and offers it for copying or sharing. A press starts the Hold routine, and
 * release, leaving the label or disabling the component cancels it through StopHold; if the wait
 * runs out, the code is shared. Both actions report through Notice, whose message Update later
 * replaces with the usage hint.
 */
#include "src/menu/RoomCodeUI.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Services.h"
#include "engine/ui/Text.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/networking/Network.h"

namespace UI::Lobby {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(RoomCodeUI, LifetimeBehaviour);

RoomCodeUI::~RoomCodeUI() = default;

void RoomCodeUI::Initialize() {
  LifetimeBehaviour::Initialize();
  // The room name is read once here; a later change has to come through SetCode.
  SetCode(Gameplay::Networking::Network::RoomName());
}

void RoomCodeUI::SetCode(const std::string& code) {
  code_ = code;
  if (Engine::Text* label = text.get()) label->set_text(code_);
}

void RoomCodeUI::OnPointerDown(Engine::PointerEventData&) {
  // Without this, a second press with no release between would lose the handle of the first wait
  // and leave it running.
  StopHold();
  holdRoutine_ = StartCoroutine(Hold());
}

void RoomCodeUI::OnPointerUp(Engine::PointerEventData&) {
  StopHold();
}
void RoomCodeUI::OnPointerExit(Engine::PointerEventData&) {
  StopHold();
}
void RoomCodeUI::OnDisable() {
  StopHold();
}

void RoomCodeUI::StopHold() {
  if (holdRoutine_) StopCoroutine(holdRoutine_);
  holdRoutine_ = {};
}

Engine::Routine RoomCodeUI::Hold() {
  co_await Engine::WaitForSecondsRealtime{kHoldSeconds};
  // Cleared before sharing, so holding() turns false and a later release finds nothing to stop.
  holdRoutine_ = {};
  if (code_.empty()) co_return;
  Engine::Debug::Log("Share started", this);
  Engine::Platform::Share(code_, kShareTitle);
  Notice("Shared");
}

void RoomCodeUI::OnPointerClick(Engine::PointerEventData&) {
  if (code_.empty()) return;
  Engine::Clipboard::Set(code_);
  Engine::Debug::Log("Copied to clipboard", this);
  Notice("Copied");
}

void RoomCodeUI::Notice(const std::string& message) {
  Engine::Text* line = notice.get();
  if (line == nullptr) return;
  line->set_text(message);
  noticeUntil_ = Engine::Time::unscaledTime() + kNoticeSeconds;
}

void RoomCodeUI::Update() {
  // Zero means no message is waiting to expire. One shown at 10.0 s sets the limit to 11.5 s,
  // after which the hint returns once.
  if (noticeUntil_ <= 0.0f || Engine::Time::unscaledTime() < noticeUntil_) return;
  noticeUntil_ = 0.0f;
  if (Engine::Text* line = notice.get()) line->set_text("Tap to copy, hold to share");
}

}  // namespace UI::Lobby
