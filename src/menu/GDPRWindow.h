#pragma once
// The consent window of the first launch. Until the player accepts, it holds the loading screen
// and the analytics starters stay inactive; the acceptance is stored as "GDPRAccepted" in the
// key-value settings, so later launches pass straight through.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace UI::Menu {

class LoadingScene;

class GDPRWindow final : public Engine::Behaviour {
 public:
  static constexpr float kStepSeconds = 0.2f;

  // Configuration (set before the object wakes).
  std::vector<Engine::Ref<Engine::GameObject>> analyticsStarters;  // inactive until consent
  Engine::Ref<Engine::GameObject> window;                          // the consent panel
  Engine::Ref<LoadingScene> loading;                               // found in the scene when unset

  ~GDPRWindow() override;

  static bool Accepted();
  static void SetAccepted(bool value);
  // Bound to the window's accept button.
  void Accept();
  bool accepting() const { return accepting_; }

  void Awake() override;

 private:
  Engine::Routine PassThrough();
  Engine::Routine AfterAccept();
  void StartAnalytics();
  LoadingScene* Loading();
  bool accepting_ = false;
};

}  // namespace UI::Menu
