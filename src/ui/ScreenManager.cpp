/*
 * Polls the screen size on each update, derives the orientation from it and tells listeners
 * through a static event. Construct claims the single-instance slot before it registers for
 * updates, and Destroy undoes both.
 */
#include "src/ui/ScreenManager.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/lifetime/SingleObject.h"
#include "src/framework/time/TimeManager.h"

namespace Packages::UIController {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(ScreenManager, LifetimeBehaviour);

Engine::Event<ScreenManager*> ScreenManager::OrientationChanged;

namespace {

using Single = Vellumtide::LifetimeManagement::SingleObject<ScreenManager>;

void ResetStatics() {
  // The event is static and would otherwise keep its listeners past shutdown.
  ScreenManager::OrientationChanged.Clear();
}
void OnLoad() {
  Engine::Runtime::AddShutdownHook(ResetStatics);
}
ENGINE_ON_LOAD(OnLoad);

}  // namespace

ScreenManager::ScreenManager() = default;
ScreenManager::~ScreenManager() {
  Single::Release(this);
}

ScreenManager* ScreenManager::Instance() {
  // Once destroyed, the next request finds or creates one again: without a manager every panel
  // would take every orientation as valid.
  return Single::FindOrCreate("ScreenManager");
}

void ScreenManager::Construct() {
  LifetimeBehaviour::Construct();
  // A second copy stops here: it never polls, raises no event and leaves registered_ false, so
  // Destroy has no updates to disable.
  if (!Single::Claim(this)) return;
  // Polling once now fills in the size and orientation before Construct returns, without waiting
  // for the first regular update.
  OnUpdate();
  Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates(this);
  registered_ = true;
}

void ScreenManager::Destroy() {
  LifetimeBehaviour::Destroy();
  if (registered_) Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates(this);
  registered_ = false;
  Single::Release(this);
}

void ScreenManager::OnUpdate() {
  const Engine::Vector2Int size{Engine::Screen::width(), Engine::Screen::height()};
  // The size is compared, not the orientation: going from 1920x1080 to 1280x720 raises the event
  // although the mask stays Horizontal.
  if (size == screenSize) return;
  screenSize = size;
  // A square screen counts as vertical.
  screenOrientationMask = size.y < size.x ? ScreenOrientationMask::Horizontal : ScreenOrientationMask::Vertical;
  OrientationChanged.Invoke(this);
}

}  // namespace Packages::UIController
