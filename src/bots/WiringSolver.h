#pragma once
// Solves an open wiring minigame the way a finger does: for each wire not yet in, the pointer
// goes down on the wire's plug, moves in steps to the plug's socket and comes up there. Pointer
// events are fed where the platform delivers them (the frame's event pump), at the screen points
// the minigame's own camera shows the parts at, so the minigame reads them as a player's.
#include <cstddef>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Types.h"

namespace GameWorld::Puzzles {
class WiresControllerAbility;
}

namespace Gameplay::Bots {

class WiringSolver {
 public:
  enum class State { Waiting, Running, Solved, Failed };
  static constexpr int kDragSteps = 12;
  // How long to wait for the minigame to open after "use".
  static constexpr float kOpenSeconds = 3.0f;
  // Drags tried before giving up (a drop that misses is tried again).
  static constexpr int kMaxDrags = 16;

  WiringSolver() = default;
  ~WiringSolver();
  WiringSolver(const WiringSolver&) = delete;
  WiringSolver& operator=(const WiringSolver&) = delete;

  void Start();
  void Stop();
  // One frame; Solved once the minigame has reported and gone.
  State Step(float dt);
  int Connected() const { return connected_; }

 private:
  struct PointerEvent {
    Engine::Vector2 position{0.0f};
    int button = -1;  // -1 move only, 0 up, 1 down
  };
  static GameWorld::Puzzles::WiresControllerAbility* OpenWiring();
  void PlanNextWire(GameWorld::Puzzles::WiresControllerAbility& wiring);
  void Feed();

  State state_ = State::Waiting;
  float waited_ = 0.0f;
  bool sawMinigame_ = false;
  int connected_ = 0;
  std::vector<PointerEvent> plan_;
  std::size_t planIndex_ = 0;
  Engine::Runtime::HookId hook_{};
  int plans_ = 0;
  bool hooked_ = false;
};

}  // namespace Gameplay::Bots
