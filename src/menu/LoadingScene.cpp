/*
 * Requests the next scene once nothing in the locker list holds it back. Start launches
 * FirstFrame, which makes the first attempt a frame later; after that, the release of the last
 * locker in RemoveLocker, or its destruction noticed in Update, makes the next. All these paths
 * end in LoadScene, which checks the list itself but does not check for the first frame, so a
 * direct call can load earlier.
 */
#include "src/menu/LoadingScene.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace UI::Menu {

LoadingScene::~LoadingScene() = default;

LoadingScene* LoadingScene::Find() {
  return Engine::FindObjectOfType<LoadingScene>(true);
}

void LoadingScene::AddLocker(const Engine::Object* locker) {
  if (locker == nullptr) return;
  for (const auto& held : lockers)
    if (held.get() == locker) return;
  if (lockers.size() >= kMaxLockers) {
    Engine::Debug::LogError("Too many loading lockers", this);
    return;
  }
  lockers.emplace_back(const_cast<Engine::Object*>(locker));
}

void LoadingScene::RemoveLocker(const Engine::Object* locker) {
  const std::size_t before = lockers.size();
  std::erase_if(lockers, [locker](const Engine::Ref<Engine::Object>& held) { return held.get() == locker; });
  // The earlier count keeps a call on an already empty list from starting a load.
  if (before != 0 && lockers.empty() && firstFrameDone_) LoadScene();
}

void LoadingScene::LoadScene() {
  if (!lockers.empty() || loadRequested_) return;
  if (!Engine::SceneManager::IsRegistered(sceneToLoad)) {
    Engine::Debug::LogError("Loading scene: no scene named " + sceneToLoad, this);
    return;
  }
  // Set before the request so that repeated calls stop at the guard above. An unregistered name
  // returns earlier and leaves it false, so a later call can try again.
  loadRequested_ = true;
  Engine::Debug::Log("Loading " + sceneToLoad, this);
  Engine::SceneManager::LoadScene(sceneToLoad);
}

void LoadingScene::Start() {
  Engine::Application::set_targetFrameRate(kTargetFrameRate);
  StartCoroutine(FirstFrame());
}

Engine::Routine LoadingScene::FirstFrame() {
  // This frame gives objects starting alongside this one time to add their lockers.
  co_await Engine::WaitForNextFrame{};
  firstFrameDone_ = true;
  LoadScene();
}

// A locker destroyed without letting go can never remove itself: it holds nothing back.
void LoadingScene::Update() {
  if (!firstFrameDone_ || lockers.empty()) return;
  const std::size_t before = lockers.size();
  std::erase_if(lockers, [](const Engine::Ref<Engine::Object>& held) { return held.get() == nullptr; });
  if (lockers.size() != before && lockers.empty()) LoadScene();
}

}  // namespace UI::Menu
