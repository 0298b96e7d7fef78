/*
 * Plays the open minigame by turning a planner's moves into pointer input, one step a frame. Step
 * finds the minigame, picks the planner that owns it and asks for a new plan only when the last is
 * used up, while Feed, hooked to the event pump by Start, plays that plan. The two share plan_ and
 * planIndex_. Start has to come before Step, since without the hook no input is fed, and Solved or
 * Failed then stands until the next Start.
 */
#include "src/bots/MinigameSolver.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Gameplay::Bots {

using GameWorld::Puzzles::PuzzleCharacter;
using Vellumtide::LifetimeManagement::Lifetime;

namespace {
// A plan is one move of a minigame; a planner that plans more than this is refused.
constexpr std::size_t kMaxPlanSteps = 4096;
}  // namespace

// The count is how many frames the pointer stays there; zero or less adds nothing, and entries
// past the cap are dropped.
void PointerPlan::Move(const Engine::Vector2& at, int frames) {
  for (int i = 0; i < frames && steps_.size() < kMaxPlanSteps; ++i) steps_.push_back({at, -1});
}

void PointerPlan::Down(const Engine::Vector2& at) {
  if (steps_.size() < kMaxPlanSteps) steps_.push_back({at, 1});
}

void PointerPlan::Up(const Engine::Vector2& at) {
  if (steps_.size() < kMaxPlanSteps) steps_.push_back({at, 0});
}

// Four frames in all, with press and release as separate entries so that each is fed in its own
// frame.
void PointerPlan::Tap(const Engine::Vector2& at) {
  Move(at);
  Down(at);
  Up(at);
  Move(at);
}

void PointerPlan::Drag(const Engine::Vector2& from, const Engine::Vector2& to, int steps, int rest) {
  Move(from);
  Down(from);
  // Counts from 1 because the press already stands at the start: from x 0 to x 120 in 12 steps, i
  // = 3 gives 30 and i = 12 gives 120.
  for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
  // Rest at the end a moment, as a finger does, so what follows the pointer catches up.
  Move(to, rest);
  Up(to);
  Move(to);
}

MinigameSolver::~MinigameSolver() {
  Stop();
}

void MinigameSolver::Start() {
  Stop();
  state_ = State::Waiting;
  waited_ = 0.0f;
  played_ = 0.0f;
  sawMinigame_ = false;
  name_.clear();
  outcome_ = -1;
  plan_.Clear();
  planIndex_ = 0;
  hook_ = Engine::Runtime::AddHook(
      Engine::FramePhase::PollEvents, [this] { Feed(); }, 100);
  hooked_ = true;
}

void MinigameSolver::Unlisten() {
  // The handler holds this solver's address, so it comes off before the solver goes or listens to
  // another minigame.
  if (PuzzleCharacter* puzzle = listened_.get()) puzzle->Complited.Remove(token_);
  listened_.reset();
  token_ = 0;
}

void MinigameSolver::Stop() {
  Unlisten();
  if (!hooked_) return;
  Engine::Runtime::RemoveHook(hook_);
  hooked_ = false;
  // A finger lifted: a press left down would hold the next minigame's first widget.
  if (Engine::Input::GetMouseButton(0)) Engine::Input::FeedMouseButton(0, false);
}

PuzzleCharacter* MinigameSolver::OpenMinigame() {
  for (PuzzleCharacter* puzzle : Lifetime::GetList<PuzzleCharacter>().ToList()) {
    // One already asked to go counts as closed, which lets Step see the end.
    if (puzzle == nullptr || puzzle->gameObject()->IsDestroyRequested()) continue;
    return puzzle;
  }
  return nullptr;
}

void MinigameSolver::Feed() {
  if (planIndex_ >= plan_.Size()) return;
  const PointerStep& step = plan_.At(planIndex_++);
  Engine::Input::FeedMousePosition(step.position);
  // Fed after the position, so a press or release lands at its own point; -1 leaves the button as
  // it was.
  if (step.button >= 0) Engine::Input::FeedMouseButton(0, step.button == 1);
}

MinigameSolver::State MinigameSolver::Step(float dt) {
  if (state_ == State::Solved || state_ == State::Failed) return state_;
  PuzzleCharacter* puzzle = OpenMinigame();
  if (puzzle == nullptr) {
    if (sawMinigame_) {
      // Reported and gone: solved unless it said otherwise (closed as a miss, cancelled).
      state_ = outcome_ == 0 ? State::Failed : State::Solved;
      Stop();
    } else if ((waited_ += dt) > kOpenSeconds) {
      // With a dt of 0.5 the sixth wait reaches 3.0 and still passes; the seventh fails.
      state_ = State::Failed;
      Stop();
    }
    return state_;
  }
  sawMinigame_ = true;
  state_ = State::Running;
  if (listened_.get() != puzzle) {
    Unlisten();
    listened_.reset(puzzle);
    token_ = puzzle->Complited.Add([this](bool solved) { outcome_ = solved ? 1 : 0; });
  }
  const MinigamePlanner* planner = nullptr;
  // There is no break, so if two planners own the minigame the later one in the list plays it.
  for (const MinigamePlanner& candidate : MinigamePlanners())
    if (candidate.owns(*puzzle)) planner = &candidate;
  // Time adds up only when a planner was found, and runs on over all plans since Start.
  if (planner == nullptr || (played_ += dt) > kGiveUpSeconds) {
    state_ = State::Failed;
    Stop();
    return state_;
  }
  name_ = planner->name;
  // An empty plan also counts as used up, so a planner that chose to wait is asked again on the
  // next Step.
  if (planIndex_ >= plan_.Size()) {
    plan_.Clear();
    planIndex_ = 0;
    planner->plan(*puzzle, plan_);
  }
  return state_;
}

}  // namespace Gameplay::Bots
