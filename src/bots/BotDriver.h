#pragma once
// A brain for tests: plays a bot script with the local character through the virtual input
// layer, the way a player's stick and buttons do. It walks by steering the "Horizontal" and
// "Vertical" axes along the ship's navigation graph (undoing the camera-relative mapping of the
// player controller) and presses virtual buttons. It holds the on-screen stick while it walks,
// as a finger would, so the stick's own writes do not fight it.
//
// Log lines (stable, for scripts): "Bot reached NAME after N frames", "Bot pressed NAME", "Bot says TEXT",
// "Bot solved NAME" (the minigame's), "Bot has N tasks", "Bot sabotaged KIND", "Bot repairs STATION", "Bot killed
// NICK", "Bot reported the body of NICK", "Bot voted for NICK", "Bot voted to skip", "Bot called a meeting", "Bot
// script done"; errors "Bot cannot solve the minigame", "Bot cannot find NAME", "Bot cannot reach NAME", "Bot cannot
// attack", "Bot cannot report", "Bot cannot vote", "Bot cannot call a meeting" (the last four with the reason after a
// colon).
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "src/bots/BotScript.h"
#include "src/bots/EmergencyPresser.h"
#include "src/bots/MinigameSolver.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/time/IUpdatable.h"
#include "src/world/NavGraph.h"

namespace Gameplay::UI {
class JoystickAbility;
}
namespace GameWorld::Characters {
class Character;
}

namespace Gameplay::Bots {

class BotDriver final : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                        public Vellumtide::TimeManagement::IUpdatable,
                        public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::UI::JoystickAbility> {
 public:
  ~BotDriver() override;

  // Replaces the script; it starts once a ship and a local character exist.
  void Play(BotScript script);
  bool Done() const { return next_ >= script_.commands.size() && !busy_; }
  // Index of the command being played (commands count when it is done).
  std::size_t Current() const { return next_; }

  // How close counts as there: the end of a walk, and a waypoint passed on the way.
  float arriveRadius = 0.2f;
  float passRadius = 0.4f;
  // A walk that makes less than `stuckProgress` metres of headway in `stuckSeconds` re-plans;
  // after `maxReplans` it gives up.
  float stuckSeconds = 2.0f;
  float stuckProgress = 0.2f;
  int maxReplans = 3;

  void OnInitialized(Gameplay::UI::JoystickAbility* stick) override;
  void OnDisposed(Gameplay::UI::JoystickAbility* stick) override;

  // The stick values that walk a body whose controller maps stick (x, y) through `camera` toward
  // the world direction `direction` (horizontal, length at most 1). Without a camera the stick
  // maps to x and z directly.
  static Engine::Vector2 StickFor(const Engine::Vector3& direction, const Engine::Transform* camera,
                                  const Engine::Vector3& up);

 protected:
  void Initialize() override;
  void Dispose() override;
  void OnUpdate() override;

 private:
  void CloseOpenMinigames();
  bool StartCommand();
  bool StepGoto(float dt);
  void ExpandTasks();
  void StepRepair(float dt);
  bool Replan(const Engine::Vector2& from);
  void Steer(const Engine::Vector3& direction);
  void HoldSticks(bool hold);
  void Finish(const std::string& line, bool error = false);
  // The match commands (BotMatchCommands.cpp).
  void StartMatchCommand();
  void StepAttack(float dt);
  void StepReport(float dt);
  void StepVote(float dt);
  void StepEmergency(float dt);
  // Walks toward `goal` on the graph, re-planned as it moves; true (standing) once within `near`.
  bool Chase(const Engine::Vector2& goal, float near, float dt);
  void StopWalking();

  BotScript script_;
  std::size_t next_ = 0;
  bool busy_ = false;  // the command at next_ - 1 is still running
  BotCommand current_;
  float remaining_ = 0.0f;
  // Walking.
  std::vector<Engine::Vector2> path_;
  std::size_t pathIndex_ = 0;
  Engine::Vector2 goal_{0.0f};
  float bestDistance_ = 0.0f;
  float sinceProgress_ = 0.0f;
  int replans_ = 0;
  int startFrame_ = 0;
  GameWorld::Interactable::ClearLine clear_;
  // Solving a minigame; waiting for the task list.
  static constexpr float kTasksWaitSeconds = 20.0f;
  // How long sabotage waits for the roles and repair for a sabotage to run.
  static constexpr float kSabotageWaitSeconds = 60.0f;
  // How near another player must stand to a place for see.
  static constexpr float kSeeRadius = 1.5f;
  MinigameSolver solver_;
  EmergencyPresser presser_;
  int readyFrames_ = 0;
  static constexpr int kTaskRounds = 3;
  int taskRounds_ = 0;
  // The match commands: how long they wait for their moment (seconds of game time), the one they
  // act on, and whether their press went out (its effect is awaited).
  static constexpr float kActSeconds = 180.0f;
  Engine::Ref<GameWorld::Characters::Character> quarry_;
  int quarryActor_ = -1;
  float replanIn_ = 0.0f;
  bool pressed_ = false;
  int pressedFrames_ = 0;
  float reachFor_ = 0.0f;
  // The on-screen sticks held while walking.
  // By handle: at shutdown the registry stops reporting disposals, so a stick may be gone unheard.
  std::vector<Engine::Ref<Gameplay::UI::JoystickAbility>> sticks_;
  bool holdingSticks_ = false;
  bool steering_ = false;
  bool announcedDone_ = false;
};

// Creates a bot that survives scene loads and plays `script`.
BotDriver* StartBot(BotScript script);

}  // namespace Gameplay::Bots
