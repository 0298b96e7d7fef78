/*
 * Plays a script of bot commands one at a time, advanced by the per-frame update: with nothing
 * running it starts the next command, otherwise it steps the current one until that succeeds,
 * fails or runs out of time. A failure is logged and the script goes on. Commands whose steps
 * depend on the match, such as the task round and the repair, insert ordinary walk, press and
 * solve commands right behind themselves. Walking turns a route from the ship's graph into stick
 * values for the virtual axes, while the on-screen sticks are held off. The countdown, goal and
 * route fields are shared between commands, so each start must set the ones its steps read.
 */
#include "src/bots/BotDriver.h"
#include "src/bots/BotSabotage.h"

#include "src/bots/BotBody.h"

#include "src/match/GameCycle.h"
#include "src/match/TasksListAbility.h"
#include "src/match/TasksRandomizer.h"
#include "src/match/VotingAbility.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/PuzzleOption.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Graphics.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/InputPlayer.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"
#include "src/hud/JoystickAbility.h"
#include "src/hud/VirtualInput.h"
#include "src/world/ShipLocation.h"

namespace Gameplay::Bots {

using Gameplay::Player::Brain;
using Gameplay::UI::JoystickAbility;
using GameWorld::Interactable::ShipLocation;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
using Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates;
using Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates;

VELLUMTIDE_LIFETIME_TYPE(BotDriver, LifetimeBehaviour, ILifetimePerceiver<JoystickAbility>);

namespace {

// Null when the brain, its input ability or the camera is absent; StickFor then maps the direction
// straight to x and z.
const Engine::Transform* ControllerCamera() {
  Brain* brain = Lifetime::GetCached<Brain>();
  if (brain == nullptr) return nullptr;
  auto* input = brain->GetAbility<Gameplay::Player::InputPlayer>();
  return input != nullptr ? input->camera.get() : nullptr;
}

}  // namespace

BotDriver::~BotDriver() = default;

void BotDriver::Initialize() {
  LifetimeBehaviour::Initialize();
  clear_ = GameWorld::Interactable::PhysicsClearLine();
  path_.reserve(64);
  EnableUpdates(this);
}

void BotDriver::Dispose() {
  LifetimeBehaviour::Dispose();
  DisableUpdates(this);
  // Sticks that outlive the bot would otherwise keep it registered as a deactivator and stay held.
  HoldSticks(false);
  solver_.Stop();
  presser_.Stop();
}

void BotDriver::Play(BotScript script) {
  script_ = std::move(script);
  next_ = 0;
  // With busy_ cleared, the next update that finds a ship and a local character starts command 0.
  busy_ = false;
  announcedDone_ = false;
}

void BotDriver::OnInitialized(JoystickAbility* stick) {
  sticks_.push_back(stick);
  // A stick that appears in the middle of a walk must be held here, because HoldSticks returns
  // early while its state is unchanged.
  if (holdingSticks_) stick->AddDeactivator(this);
}

void BotDriver::OnDisposed(JoystickAbility* stick) {
  std::erase_if(sticks_, [stick](const Engine::Ref<JoystickAbility>& held) {
    // Handles that have gone empty are swept out along with the disposed stick.
    return held.get() == nullptr || held.get() == stick;
  });
}

void BotDriver::HoldSticks(bool hold) {
  // Callers may repeat the same request every frame; this guard keeps one AddDeactivator paired
  // with one RemoveDeactivator per stick.
  if (hold == holdingSticks_) return;
  holdingSticks_ = hold;
  for (const Engine::Ref<JoystickAbility>& held : sticks_) {
    JoystickAbility* stick = held.get();
    if (stick == nullptr) continue;
    if (hold) {
      stick->AddDeactivator(this);
    } else {
      stick->RemoveDeactivator(this);
    }
  }
}

Engine::Vector2 BotDriver::StickFor(const Engine::Vector3& direction, const Engine::Transform* camera,
                                    const Engine::Vector3& up) {
  if (camera == nullptr) return {direction.x, direction.z};
  // The controller turns stick (x, y) into R * camera(x, 0, y), with R taking the camera's up
  // onto the body's: a linear map of the stick. Solve it for the wanted direction on the deck.
  const Engine::Quaternion level = Engine::Quat::FromToRotation(camera->up(), up);
  // The columns a and b are where stick right and stick forward would move the body. Example: for
  // a level camera with a = (0, 0, -1) and b = (1, 0, 0), det is 1, and the wanted direction (1,
  // 0, 0) gives the stick (0, 1), a plain push forward.
  const Engine::Vector3 a = Engine::Quat::Rotate(level, camera->TransformDirection(Engine::Vector3(1, 0, 0)));
  const Engine::Vector3 b = Engine::Quat::Rotate(level, camera->TransformDirection(Engine::Vector3(0, 0, 1)));
  const float det = a.x * b.z - b.x * a.z;
  // Seen from above, the two columns are parallel or vanish, so the map has no usable inverse and
  // dividing would blow up.
  if (std::fabs(det) < 1e-4f) return {direction.x, direction.z};
  Engine::Vector2 stick((direction.x * b.z - b.x * direction.z) / det, (a.x * direction.z - direction.x * a.z) / det);
  const float length = Length(stick);
  // Only overlong values are cut back to 1; shorter ones stay, which keeps the slowdown StepGoto
  // asks for near the goal.
  if (length > 1.0f) stick /= length;
  return stick;
}

// A zero direction comes out as a zero stick, which is how a walk is stopped. A missing body gives
// zero too, so OnUpdate can centre the axes after the character has gone.
void BotDriver::Steer(const Engine::Vector3& direction) {
  GameWorld::Characters::Character* body = LocalBody();
  Brain* brain = Lifetime::GetCached<Brain>();
  const Engine::Vector3 up = brain != nullptr ? brain->transform()->up() : Engine::Vector3(0, 1, 0);
  const Engine::Vector2 stick = body != nullptr ? StickFor(direction, ControllerCamera(), up) : Engine::Vector2(0.0f);
  UniversalInputManager::SetAxis("Horizontal", stick.x);
  UniversalInputManager::SetAxis("Vertical", stick.y);
  steering_ = stick.x != 0.0f || stick.y != 0.0f;
}

// Ends the current command and nothing else: the axes and held sticks stay as they are, so a
// walking caller stops the steering and releases the sticks first. An error changes the log level
// but does not stop the script.
void BotDriver::Finish(const std::string& line, bool error) {
  if (error) {
    Engine::Debug::LogError(line, this);
  } else {
    Engine::Debug::Log(line, this);
  }
  busy_ = false;
}

// Plans from `from` to goal_; goal_ and replans_ must be set beforehand. On false there is no
// route to follow and path_ may be empty, so the caller has to end the walk.
bool BotDriver::Replan(const Engine::Vector2& from) {
  const ShipLocation* ship = Lifetime::GetCached<ShipLocation>();
  if (ship == nullptr) return false;
  pathIndex_ = 0;
  sinceProgress_ = 0.0f;
  // After a stall the shortcut that caused it is not taken again: the graph's own route.
  if (!ship->Graph().PathBetween(from, goal_, path_, clear_, replans_ == 0) || path_.empty()) return false;
  bestDistance_ = Length(path_[0] - from);
  return true;
}

void BotDriver::CloseOpenMinigames() {
  for (GameWorld::Puzzles::PuzzleCharacter* puzzle :
       Lifetime::GetList<GameWorld::Puzzles::PuzzleCharacter>().ToList()) {
    // A cancelled puzzle can linger until its destruction goes through; skipping it avoids
    // cancelling and logging it again on each frame of the walk.
    if (puzzle == nullptr || puzzle->gameObject()->IsDestroyRequested()) continue;
    Engine::Debug::Log("Bot closes the minigame");
    puzzle->Cancel();
  }
}

// Needs next_ to be inside the script. Commands that complete at once call Finish here; the others
// leave busy_ set for OnUpdate to step. Returns false only for Quit.
bool BotDriver::StartCommand() {
  // A copy, since later inserts into the command list may move its elements. next_ already points
  // past this command, so steps inserted there play directly after it.
  current_ = script_.commands[next_++];
  busy_ = true;
  switch (current_.kind) {
    case BotCommandKind::Goto: {
      // A player closes an open minigame before walking away; it holds the character still.
      CloseOpenMinigames();
      const ShipLocation* ship = Lifetime::GetCached<ShipLocation>();
      GameWorld::Characters::Character* body = LocalBody();
      const auto place = ship != nullptr && ship->Map() != nullptr
                             ? GameWorld::Interactable::ResolvePlace(*ship->Map(), ship->Graph(), current_.text)
                             : std::nullopt;
      if (!place) {
        Finish("Bot cannot find " + current_.text, true);
        return true;
      }
      goal_ = place->point;
      replans_ = 0;
      startFrame_ = Engine::Time::frameCount();
      // replans_ must be 0 by now, as that is what permits shortcuts on the first plan. The sticks
      // are held only after a route is found, so the failure exits have nothing to release.
      if (body == nullptr || !Replan(Flat(body->transform()->position()))) {
        Finish("Bot cannot reach " + current_.text, true);
        return true;
      }
      HoldSticks(true);
      return true;
    }
    case BotCommandKind::Press:
      UniversalInputManager::SetButtonClick(current_.text);
      Finish("Bot pressed " + current_.text);
      return true;
    case BotCommandKind::Hold:
      // The button stays down across frames until OnUpdate has counted remaining_ to zero and
      // releases it.
      UniversalInputManager::SetButtonDown(current_.text);
      remaining_ = current_.seconds;
      return true;
    case BotCommandKind::Wait:
      remaining_ = current_.seconds;
      return true;
    case BotCommandKind::Say:
      Finish("Bot says " + current_.text);
      return true;
    case BotCommandKind::Screenshot:
      // The frame after this one's updates; the engine logs "Screenshot written: FILE".
      Engine::Graphics::RequestScreenshot(current_.text, Engine::Graphics::renderedFrameCount() + 1);
      Finish("Bot screenshot " + current_.text);
      return true;
    case BotCommandKind::Solve:
      solver_.Start();
      return true;
    case BotCommandKind::Tasks:
      // The list exists once the roles have arrived and the frame after them has ended.
      remaining_ = kTasksWaitSeconds;
      readyFrames_ = 0;
      return true;
    case BotCommandKind::Sabotage:
    case BotCommandKind::Repair:
      remaining_ = kSabotageWaitSeconds;
      return true;
    case BotCommandKind::Vent: {
      std::string line;
      // One attempt only: a result of Wait is reported as an error just like Failed.
      const BotStep step = VentTo(current_.text, line);
      Finish(line, step != BotStep::Done);
      return true;
    }
    case BotCommandKind::See: {
      const ShipLocation* ship = Lifetime::GetCached<ShipLocation>();
      const auto place = ship != nullptr && ship->Map() != nullptr
                             ? GameWorld::Interactable::ResolvePlace(*ship->Map(), ship->Graph(), current_.text)
                             : std::nullopt;
      if (!place) {
        Finish("Bot cannot find " + current_.text, true);
        return true;
      }
      // No walk follows: goal_ serves as the spot to watch while OnUpdate looks for another player
      // near it.
      goal_ = place->point;
      remaining_ = kSabotageWaitSeconds;
      return true;
    }
    case BotCommandKind::Attack:
    case BotCommandKind::Report:
    case BotCommandKind::Vote:
    case BotCommandKind::Emergency:
    case BotCommandKind::EmergencyButton:
      // Resets the state the match commands share. For Emergency it also queues a walk and a
      // button command and clears busy_, so that command ends at once.
      StartMatchCommand();
      return true;
    case BotCommandKind::Quit:
      Finish("Bot quits with " + std::to_string(current_.code));
      Engine::Application::Quit(current_.code);
      return false;
  }
  return true;
}

void BotDriver::ExpandTasks() {
  // The local task list is only known once the match has given it, so the walk is planned here.
  Gameplay::GameCycle* cycle = Gameplay::GameCycle::Instance();
  Gameplay::TasksListAbility* list = cycle != nullptr ? cycle->GetAbility<Gameplay::TasksListAbility>() : nullptr;
  std::vector<BotCommand> steps;
  if (list != nullptr) {
    for (Gameplay::Task* task : list->GetTasks()) {
      GameWorld::Puzzles::PuzzleOption* option = task->Puzzle();
      // Finished tasks, sabotages and tasks without a station in the scene are left out, so the
      // three steps below have a named object to walk to.
      if (task->isComplete || task->isSabotage || option == nullptr || option->Ability() == nullptr ||
          option->Ability()->Unit() == nullptr)
        continue;
      const std::string station = option->Ability()->Unit()->gameObject()->name();
      steps.push_back({BotCommandKind::Goto, station});
      steps.push_back({BotCommandKind::Press, "Use"});
      steps.push_back({BotCommandKind::Solve});
    }
  }
  // Counted before the follow-up round is appended, while the list holds exactly three steps per
  // task: 6 steps mean 2 tasks. With kTaskRounds at 3, the first and second expansions queue
  // another round and the third does not.
  const std::size_t tasks = steps.size() / 3;
  // A walk blocked by other players or a drop that missed leaves a task open: another round
  // plans again from where the bot stands, a few times at most.
  if (tasks > 0 && ++taskRounds_ < kTaskRounds) steps.push_back({BotCommandKind::Tasks});
  // Commands already played still count towards the limit. The comparison comes first because the
  // subtraction is unsigned and would wrap to a huge number.
  const std::size_t room = kMaxBotCommands > script_.commands.size() ? kMaxBotCommands - script_.commands.size() : 0;
  if (steps.size() > room) steps.resize(room);
  script_.commands.insert(script_.commands.begin() + static_cast<std::ptrdiff_t>(next_), steps.begin(), steps.end());
  Finish("Bot has " + std::to_string(tasks) + " tasks");
}

// Polled each frame. An impostor ends the command without an error, an empty station name keeps it
// waiting until remaining_ runs out, and a station queues the walk, the use and the solving.
void BotDriver::StepRepair(float dt) {
  bool impostor = false;
  const std::string station = PickRepairStation(impostor);
  if (impostor) {
    Finish("Bot does not repair: an impostor");
    return;
  }
  if (station.empty()) {
    if ((remaining_ -= dt) <= 0.0f) Finish("Bot has nothing to repair", true);
    return;
  }
  const std::vector<BotCommand> steps{
      {BotCommandKind::Goto, station}, {BotCommandKind::Press, "Use"}, {BotCommandKind::Solve}};
  script_.commands.insert(script_.commands.begin() + static_cast<std::ptrdiff_t>(next_), steps.begin(), steps.end());
  // Here the script's tail is cut to fit the limit, so the repair steps take precedence over the
  // last commands; ExpandTasks trims its own steps instead.
  if (script_.commands.size() > kMaxBotCommands) script_.commands.resize(kMaxBotCommands);
  Finish("Bot repairs " + station);
}

// One frame of a walk: closes minigames, drops waypoints already passed, then arrives, re-plans or
// steers. Returns false only without a body; the outcome of the walk is reported through Finish.
bool BotDriver::StepGoto(float dt) {
  GameWorld::Characters::Character* body = LocalBody();
  if (body == nullptr) return false;
  // A station's minigame can open a few frames after its use (the use travels through the room), so
  // one that opened after the walk began is closed too, or it would hold the walk still.
  for (GameWorld::Puzzles::PuzzleCharacter* puzzle : Lifetime::GetList<GameWorld::Puzzles::PuzzleCharacter>()) {
    if (puzzle != nullptr && !puzzle->gameObject()->IsDestroyRequested()) {
      CloseOpenMinigames();
      break;
    }
  }
  const Engine::Vector2 at = Flat(body->transform()->position());
  // Waypoints count as passed from a little farther than the goal, so the walk flows round them.
  while (pathIndex_ < path_.size()) {
    const bool last = pathIndex_ + 1 == path_.size();
    if (Length(path_[pathIndex_] - at) > (last ? arriveRadius : passRadius)) break;
    ++pathIndex_;
    // Headway is measured per waypoint. Keeping the old mark of about 0.4 m when the next point is
    // 3 m away would make good progress look like a stall.
    if (!last) bestDistance_ = Length(path_[pathIndex_] - at);
  }
  if (pathIndex_ >= path_.size()) {
    Steer(Engine::Vector3(0.0f));
    HoldSticks(false);
    Finish("Bot reached " + current_.text + " after " + std::to_string(Engine::Time::frameCount() - startFrame_) +
           " frames");
    return true;
  }
  const Engine::Vector2 toward = path_[pathIndex_] - at;
  const float distance = Length(toward);
  // Headway: re-plan from here when the walk stalls (a closed door, another player in the way).
  // A meeting holds every player still; the walk goes on after it.
  if (MeetingHolds()) {
    sinceProgress_ = 0.0f;
  } else if (distance < bestDistance_ - stuckProgress) {
    // The mark moves only after a gain above stuckProgress, so slow creeping adds up against the
    // same mark. With the defaults, a walk marked at 3.0 m must get below 2.8 m before 2 seconds
    // of stalling have gathered.
    bestDistance_ = distance;
    sinceProgress_ = 0.0f;
  } else if ((sinceProgress_ += dt) > stuckSeconds) {
    // With maxReplans at 3, the first three stalls plan again and the fourth gives up. Counting
    // before the call also makes Replan see a non-zero count and refuse shortcuts.
    if (++replans_ > maxReplans || !Replan(at)) {
      Steer(Engine::Vector3(0.0f));
      HoldSticks(false);
      Finish("Bot cannot reach " + current_.text, true);
      return true;
    }
    return true;
  }
  // Full stick on the way, easing off over the last half metre so the body stops on the spot.
  const bool last = pathIndex_ + 1 == path_.size();
  // At 0.4 m from the goal this gives 0.8. The floor of 0.3 keeps the body moving and takes effect
  // below 0.15 m, which matters only if arriveRadius is set smaller than that.
  const float speed = last ? std::min(1.0f, std::max(0.3f, distance / 0.5f)) : 1.0f;
  // The division is sound because the loop above has dropped waypoints within the radius, leaving
  // distance greater than it.
  Steer(Engine::Vector3(toward.x / distance, 0.0f, toward.y / distance) * speed);
  return true;
}

void BotDriver::OnUpdate() {
  // Plays only on the ship with a local character; anywhere else it waits where it is.
  if (Lifetime::GetCached<ShipLocation>() == nullptr || LocalBody() == nullptr) {
    // Centres the axes once; steering_ is then false and later idle frames leave them alone. busy_
    // and next_ are untouched, so the command is still current when the ship and body return.
    if (steering_) Steer(Engine::Vector3(0.0f));
    HoldSticks(false);
    return;
  }
  const float dt = Engine::Time::deltaTime();
  if (busy_) {
    switch (current_.kind) {
      case BotCommandKind::Goto:
        StepGoto(dt);
        return;
      case BotCommandKind::Hold:
        // The countdown begins in the update after the start, so even a hold of zero seconds lasts
        // until the next update.
        if ((remaining_ -= dt) <= 0.0f) {
          UniversalInputManager::SetButtonUp(current_.text);
          Finish("Bot released " + current_.text);
        }
        return;
      case BotCommandKind::Wait:
        if ((remaining_ -= dt) <= 0.0f) busy_ = false;
        return;
      case BotCommandKind::Tasks: {
        Gameplay::GameCycle* cycle = Gameplay::GameCycle::Instance();
        auto* randomizer = cycle != nullptr ? cycle->GetAbility<Gameplay::TasksRandomizer>() : nullptr;
        if (randomizer != nullptr && randomizer->Launched()) ++readyFrames_;
        // If launching is first seen in frame 10, the tasks are expanded in frame 11. On a timeout
        // they are expanded anyway, from whatever the list holds.
        if (readyFrames_ >= 2 || (remaining_ -= dt) <= 0.0f) ExpandTasks();
        return;
      }
      case BotCommandKind::Sabotage: {
        std::string line;
        const BotStep step = LaunchSabotage(current_.text, line);
        if (step == BotStep::Done) Finish(line);
        if (step == BotStep::Failed) Finish(line, true);
        // Wait means trying again next frame, and only that result uses up the time limit.
        if (step == BotStep::Wait && (remaining_ -= dt) <= 0.0f) Finish("Bot cannot sabotage " + current_.text, true);
        return;
      }
      case BotCommandKind::Repair:
        StepRepair(dt);
        return;
      case BotCommandKind::See: {
        const int actor = SomeoneNear(goal_.x, goal_.y, kSeeRadius);
        if (actor >= 0) {
          Finish("Bot sees " + std::to_string(actor) + " at " + current_.text);
        } else if ((remaining_ -= dt) <= 0.0f) {
          Finish("Bot does not see anyone at " + current_.text, true);
        }
        return;
      }
      case BotCommandKind::Attack:
        StepAttack(dt);
        return;
      case BotCommandKind::Report:
        StepReport(dt);
        return;
      case BotCommandKind::Vote:
        StepVote(dt);
        return;
      case BotCommandKind::EmergencyButton:
        StepEmergency(dt);
        return;
      case BotCommandKind::Solve:
        switch (solver_.Step(dt)) {
          case MinigameSolver::State::Solved:
            Finish("Bot solved " + solver_.Name());
            break;
          case MinigameSolver::State::Failed:
            Finish("Bot cannot solve the minigame", true);
            break;
          default:
            break;
        }
        return;
      default:
        // Kinds that end inside StartCommand are not expected here; clearing the flag keeps the
        // script from hanging on one.
        busy_ = false;
        return;
    }
  }
  if (next_ < script_.commands.size()) {
    // At most one command starts per update, so consecutive presses fall in separate frames.
    StartCommand();
    // A walk takes its first step in the frame it starts.
    if (busy_ && current_.kind == BotCommandKind::Goto) StepGoto(0.0f);
    return;
  }
  // Logged once per script, and not at all for an empty one.
  if (!announcedDone_ && !script_.commands.empty()) {
    announcedDone_ = true;
    Engine::Debug::Log("Bot script done", this);
  }
}

BotDriver* StartBot(BotScript script) {
  Engine::GameObject* object = Engine::GameObject::CreateInactive("Bot");
  Engine::DontDestroyOnLoad(object);
  auto* driver = object->AddComponent<BotDriver>();
  driver->Play(std::move(script));
  // Activated last, so the driver already has its script when its updates begin.
  object->SetActive(true);
  return driver;
}

}  // namespace Gameplay::Bots
