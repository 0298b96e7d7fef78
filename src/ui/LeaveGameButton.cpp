/*
 * Passes a click on to the networking controller, which is fetched at click time, so the button
 * holds no reference and does not depend on being created after it. Without a controller the click
 * is logged and dropped.
 */
#include "src/ui/LeaveGameButton.h"

#include "engine/core/Log.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/networking/NetworkingController.h"

namespace UI {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(LeaveGameButton, LifetimeBehaviour);

LeaveGameButton::LeaveGameButton() = default;
LeaveGameButton::~LeaveGameButton() = default;

void LeaveGameButton::OnClick() {
  auto* controller = Vellumtide::LifetimeManagement::Lifetime::GetCached<Gameplay::Networking::NetworkingController>();
  if (controller == nullptr) {
    Engine::Debug::LogError("LeaveGameButton: no NetworkingController", this);
    return;
  }
  controller->DisconnectFromRoom();
}

}  // namespace UI
