#pragma once
// Presses the emergency button the way a finger does, once the bot has used the emergency station:
// it waits for the button's minigame to open and for its cap to swing open (the cap covers the
// button while the room's cooldown runs), then taps the button's face where the minigame's own
// camera shows it, with pointer events fed at the frame's event pump.
#include <cstddef>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Types.h"

namespace GameWorld::Puzzles {
class EmergencyPuzzleCharacterAbility;
}

namespace Gameplay::Bots {

class EmergencyPresser {
 public:
  enum class State { Waiting, Running, Pressed, Failed };
  // How long to wait for the minigame to open after "use", and for its cap.
  static constexpr float kOpenSeconds = 3.0f;
  static constexpr float kCapWaitSeconds = 90.0f;
  // Taps tried before giving up (a tap that met the closing cap is tried again).
  static constexpr int kMaxTaps = 5;

  EmergencyPresser() = default;
  ~EmergencyPresser();
  EmergencyPresser(const EmergencyPresser&) = delete;
  EmergencyPresser& operator=(const EmergencyPresser&) = delete;

  void Start();
  void Stop();
  // One frame; Pressed once the minigame has reported and gone.
  State Step(float dt);

 private:
  struct PointerEvent {
    Engine::Vector2 position{0.0f};
    int button = -1;  // -1 move only, 0 up, 1 down
  };
  static GameWorld::Puzzles::EmergencyPuzzleCharacterAbility* OpenButton();
  void Feed();

  State state_ = State::Waiting;
  float waited_ = 0.0f;
  float openFor_ = 0.0f;
  bool sawMinigame_ = false;
  int taps_ = 0;
  std::vector<PointerEvent> plan_;
  std::size_t planIndex_ = 0;
  Engine::Runtime::HookId hook_{};
  bool hooked_ = false;
};

}  // namespace Gameplay::Bots
