#pragma once
// Plays the open minigame the way a finger does, for the bot driver and tests: a planner per
// minigame reads what the screen shows (the parts' places through the minigame's own camera,
// which sequence is shown, which slider is where) and plans pointer moves, presses and releases;
// they are fed where the platform delivers pointer events (the frame's event pump), one per
// frame, so the minigame reads them as a player's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Types.h"

namespace GameWorld::Puzzles {
class PuzzleCharacter;
}

namespace Gameplay::Bots {

struct PointerStep {
  Engine::Vector2 position{0.0f};
  int button = -1;  // -1 move only, 0 up, 1 down
};

// The pointer plan of one move, built by a planner.
class PointerPlan {
 public:
  void Move(const Engine::Vector2& at, int frames = 1);
  void Tap(const Engine::Vector2& at);
  // Press at `from`, `steps` moves to `to`, `rest` frames there, release.
  void Drag(const Engine::Vector2& from, const Engine::Vector2& to, int steps = 12, int rest = 6);
  void Down(const Engine::Vector2& at);
  void Up(const Engine::Vector2& at);
  bool Empty() const { return steps_.empty(); }
  std::size_t Size() const { return steps_.size(); }
  const PointerStep& At(std::size_t i) const { return steps_[i]; }
  void Clear() { steps_.clear(); }

 private:
  std::vector<PointerStep> steps_;
};

// Knows one minigame: whether an open copy is one, and the next pointer plan for it (left empty
// to wait a frame and look again).
struct MinigamePlanner {
  const char* name;  // as logged: "Bot solved NAME"
  bool (*owns)(GameWorld::Puzzles::PuzzleCharacter& puzzle);
  void (*plan)(GameWorld::Puzzles::PuzzleCharacter& puzzle, PointerPlan& out);
};

// Every minigame a bot can play.
const std::vector<MinigamePlanner>& MinigamePlanners();

class MinigameSolver {
 public:
  enum class State { Waiting, Running, Solved, Failed };
  // How long to wait for the minigame to open after "use".
  static constexpr float kOpenSeconds = 3.0f;
  // The longest a bot plays one minigame before giving up.
  static constexpr float kGiveUpSeconds = 90.0f;

  MinigameSolver() = default;
  ~MinigameSolver();
  MinigameSolver(const MinigameSolver&) = delete;
  MinigameSolver& operator=(const MinigameSolver&) = delete;

  void Start();
  void Stop();
  // One frame; Solved once the minigame has reported and gone.
  State Step(float dt);
  // The minigame being played ("" before one opened or when none of the planners knows it).
  const std::string& Name() const { return name_; }
  // The open minigame (null when none is).
  static GameWorld::Puzzles::PuzzleCharacter* OpenMinigame();

 private:
  void Feed();
  void Unlisten();

  State state_ = State::Waiting;
  float waited_ = 0.0f;
  float played_ = 0.0f;
  bool sawMinigame_ = false;
  std::string name_;
  PointerPlan plan_;
  std::size_t planIndex_ = 0;
  Engine::Runtime::HookId hook_{};
  bool hooked_ = false;
  // The outcome the minigame reported (a minigame may close unsolved).
  Engine::Ref<GameWorld::Puzzles::PuzzleCharacter> listened_;
  std::uint64_t token_ = 0;
  int outcome_ = -1;  // -1 none yet, 0 unsolved, 1 solved
};

}  // namespace Gameplay::Bots
