/*
 * Listens to the screen manager's orientation event while enabled and reconfigures the canvas
 * scaler on its own object whenever the event is raised.
 */
#include "src/ui/AutoCanvasScale.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/ui/ScreenManager.h"
#include "src/ui/WidgetAccess.h"

namespace UI {

using Packages::UIController::ScreenManager;
using Packages::UIController::ScreenOrientationMask;
namespace Widgets = Packages::UIController::Widgets;

AutoCanvasScale::AutoCanvasScale() = default;
AutoCanvasScale::~AutoCanvasScale() {
  ScreenManager::OrientationChanged.Remove(this, &AutoCanvasScale::Apply);
}

void AutoCanvasScale::OnEnable() {
  ScreenManager::OrientationChanged.Add(this, &AutoCanvasScale::Apply);
  // The event tells only of later changes, so the present orientation is applied here. If
  // Instance() has just created the manager, Apply may run twice, with the same result.
  Apply(ScreenManager::Instance());
}

void AutoCanvasScale::OnDisable() {
  ScreenManager::OrientationChanged.Remove(this, &AutoCanvasScale::Apply);
}

void AutoCanvasScale::Apply(ScreenManager* manager) {
  if (manager == nullptr) return;
  auto* scaler = Widgets::CanvasScalerOf(gameObject());
  if (scaler == nullptr) {
    Engine::Debug::LogError("AutoCanvasScale needs a CanvasScaler on its object", this);
    return;
  }
  const auto x = static_cast<float>(referenceResolution.x);
  const auto y = static_cast<float>(referenceResolution.y);
  // Expects x to be the long side. With 1920x1080, a horizontal screen is always 1080 units high;
  // a vertical one uses 1080x1920 and is always 1080 units wide.
  if (manager->screenOrientationMask == ScreenOrientationMask::Horizontal) {
    Widgets::SetScalerReference(scaler, {x, y}, 1.0f);  // match the height (the short side)
  } else {
    Widgets::SetScalerReference(scaler, {y, x}, 0.0f);  // match the width (the short side)
  }
}

}  // namespace UI
