/*
 * Attaches a click listener to the button beside it at start, opens `url` on each click and
 * detaches the listener on destruction.
 */
#include "src/ui/ButtonOpenURL.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Services.h"
#include "engine/ui/Button.h"
#include "src/ui/WidgetAccess.h"

namespace Packages::UIController {

ButtonOpenURL::ButtonOpenURL() = default;
ButtonOpenURL::~ButtonOpenURL() = default;

void ButtonOpenURL::Start() {
  button = Widgets::ButtonOf(gameObject());
  if (button == nullptr) {
    Engine::Debug::LogError("ButtonOpenURL needs a Button on its object", this);
    return;
  }
  // `button` is public and may be reassigned, so bound_ remembers which button the token belongs
  // to.
  bound_.reset(button.get());
  clickToken_ = Widgets::AddClickListener(button.get(), [this] { OnClick(); });
}

void ButtonOpenURL::OnDestroy() {
  // The listener captures `this`, so it must not outlive the component. Token 0 means none was
  // added.
  if (Engine::Button* b = bound_.get(); b != nullptr && clickToken_ != 0) Widgets::RemoveClickListener(b, clickToken_);
  bound_.reset();
  clickToken_ = 0;
}

void ButtonOpenURL::OnClick() {
  if (!Engine::Platform::OpenURL(url)) Engine::Debug::LogError("ButtonOpenURL refused address: " + url, this);
}

}  // namespace Packages::UIController
