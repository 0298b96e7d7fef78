#include "src/ui/ButtonOpenURL.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Services.h"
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
  clickToken_ = Widgets::AddClickListener(button, [this] { OnClick(); });
}

void ButtonOpenURL::OnDestroy() {
  if (clickToken_ != 0 && button != nullptr) Widgets::RemoveClickListener(button, clickToken_);
  clickToken_ = 0;
}

void ButtonOpenURL::OnClick() {
  if (!Engine::Platform::OpenURL(url)) Engine::Debug::LogError("ButtonOpenURL refused address: " + url, this);
}

}  // namespace Packages::UIController
