#include "src/ui/ScreenManager.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"

namespace Packages::UIController {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(ScreenManager, LifetimeBehaviour);

Engine::Event<ScreenManager*> ScreenManager::OrientationChanged;

namespace {

bool _needsInstance = true;
ScreenManager* _instance = nullptr;

void ResetStatics() {
  _needsInstance = true;
  _instance = nullptr;
  ScreenManager::OrientationChanged.Clear();
}
void OnLoad() {
  Engine::Runtime::AddShutdownHook(ResetStatics);
}
ENGINE_ON_LOAD(OnLoad);

}  // namespace

ScreenManager::ScreenManager() = default;
ScreenManager::~ScreenManager() {
  if (_instance == this) _instance = nullptr;
}

ScreenManager* ScreenManager::Instance() {
  if (_needsInstance) {
    _needsInstance = false;
    if (_instance == nullptr) {
      if (ScreenManager* found = Engine::FindObjectOfType<ScreenManager>(true)) {
        _instance = found;
      } else {
        auto* go = Engine::GameObject::Create("ScreenManager");
        go->AddComponent<ScreenManager>();  // wakes at once and becomes the instance
      }
    }
  }
  return _instance;
}

void ScreenManager::Construct() {
  LifetimeBehaviour::Construct();
  if (_instance != nullptr && _instance != this) {
    Engine::Object::Destroy(gameObject());
    return;
  }
  _needsInstance = false;
  Engine::DontDestroyOnLoad(gameObject());
  _instance = this;
  OnUpdate();
  Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates(this);
  registered_ = true;
}

void ScreenManager::Destroy() {
  LifetimeBehaviour::Destroy();
  if (registered_) Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates(this);
  registered_ = false;
  if (_instance == this) _instance = nullptr;
}

void ScreenManager::OnUpdate() {
  const Engine::Vector2Int size{Engine::Screen::width(), Engine::Screen::height()};
  if (size == screenSize) return;
  screenSize = size;
  // A square screen counts as vertical.
  screenOrientationMask = size.y < size.x ? ScreenOrientationMask::Horizontal : ScreenOrientationMask::Vertical;
  OrientationChanged.Invoke(this);
}

}  // namespace Packages::UIController
