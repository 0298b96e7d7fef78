#pragma once
// The start-up scene's loading screen: moves on to `sceneToLoad` as soon as nothing holds it
// back. Holders (the consent window) register as lockers and remove themselves when done.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace UI::Menu {

class LoadingScene final : public Engine::Behaviour {
 public:
  static constexpr int kTargetFrameRate = 60;
  static constexpr std::size_t kMaxLockers = 16;

  std::string sceneToLoad = "Menu";

  ~LoadingScene() override;
  // The one in the loaded scenes, or null.
  static LoadingScene* Find();

  void AddLocker(const Engine::Object* locker);  // ignored if present
  void RemoveLocker(const Engine::Object* locker);
  void LoadScene();
  void LoadContent() { LoadScene(); }

  std::size_t LockerCount() const { return lockers.size(); }
  bool loadRequested() const { return loadRequested_; }

  void Start() override;
  void Update() override;

 private:
  Engine::Routine FirstFrame();
  std::vector<Engine::Ref<Engine::Object>> lockers;
  bool firstFrameDone_ = false;
  bool loadRequested_ = false;
};

}  // namespace UI::Menu
