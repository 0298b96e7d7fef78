/*
 * Connects the wires of an open wiring minigame by dragging them in one at a time with pointer
 * input. Step looks for the minigame, keeps the state and calls PlanNextWire once the last plan
 * has run out; Feed, hooked to the event pump by Start, plays one event of that plan per frame.
 * They share plan_ and planIndex_, so a drag runs to its end before the next is planned. Start
 * must come first, and a finished state holds until it is called again.
 */
#include "src/bots/WiringSolver.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/WireAbility.h"
#include "src/minigames/WiresControllerAbility.h"

namespace Gameplay::Bots {

using GameWorld::Puzzles::WireAbility;
using GameWorld::Puzzles::WiresControllerAbility;
using Vellumtide::LifetimeManagement::Lifetime;

WiringSolver::~WiringSolver() {
  Stop();
}

void WiringSolver::Start() {
  Stop();
  state_ = State::Waiting;
  waited_ = 0.0f;
  sawMinigame_ = false;
  connected_ = 0;
  plans_ = 0;
  plan_.clear();
  planIndex_ = 0;
  hook_ = Engine::Runtime::AddHook(
      Engine::FramePhase::PollEvents, [this] { Feed(); }, 100);
  hooked_ = true;
}

// May be called repeatedly: hooked_ keeps the hook from being removed twice, as when Step has
// stopped the solver before the destructor does.
void WiringSolver::Stop() {
  if (hooked_) Engine::Runtime::RemoveHook(hook_);
  hooked_ = false;
}

WiresControllerAbility* WiringSolver::OpenWiring() {
  for (GameWorld::Puzzles::PuzzleCharacter* puzzle :
       Lifetime::GetList<GameWorld::Puzzles::PuzzleCharacter>().ToList()) {
    // A minigame already asked to go counts as closed, so Step does not plan on its parts.
    if (puzzle == nullptr || puzzle->gameObject()->IsDestroyRequested()) continue;
    if (auto* wiring = puzzle->GetAbility<WiresControllerAbility>()) return wiring;
  }
  return nullptr;
}

void WiringSolver::Feed() {
  if (planIndex_ >= plan_.size()) return;
  const PointerEvent& event = plan_[planIndex_++];
  // The position goes in before the button, so the press lands on the plug and the release on the
  // socket.
  Engine::Input::FeedMousePosition(event.position);
  if (event.button >= 0) Engine::Input::FeedMouseButton(0, event.button == 1);
}

// Replaces the plan with a drag for the first open wire, or leaves it empty. A full drag is 22
// events: move, press, 12 steps, 6 rests, release and a last move.
void WiringSolver::PlanNextWire(WiresControllerAbility& wiring) {
  plan_.clear();
  planIndex_ = 0;
  if (wiring.camera == nullptr) return;
  for (WireAbility* wire : wiring.Wires()) {
    if (wire == nullptr || wire->connected || wire->targetEnd == nullptr || wire->wireModel == nullptr) continue;
    const Engine::Vector3 a = wiring.camera->WorldToScreenPoint(wire->wireModel->position());
    const Engine::Vector3 b = wiring.camera->WorldToScreenPoint(wire->targetEnd->transform()->position());
    const Engine::Vector2 from(a.x, a.y);
    const Engine::Vector2 to(b.x, b.y);
    plan_.push_back({from, -1});
    plan_.push_back({from, 1});
    // Counts from 1 since the press is already at the plug: at i = 6 of 12 the pointer is halfway,
    // at 12 on the socket.
    for (int i = 1; i <= kDragSteps; ++i)
      plan_.push_back({from + (to - from) * (static_cast<float>(i) / static_cast<float>(kDragSteps)), -1});
    // Rest on the socket a moment, as a finger does, so the plug catches up before the release.
    for (int i = 0; i < 6; ++i) plan_.push_back({to, -1});
    plan_.push_back({to, 0});
    plan_.push_back({to, -1});
    return;
  }
}

WiringSolver::State WiringSolver::Step(float dt) {
  if (state_ == State::Solved || state_ == State::Failed) return state_;
  WiresControllerAbility* wiring = OpenWiring();
  if (wiring == nullptr) {
    if (sawMinigame_) {
      state_ = State::Solved;  // reported and gone
      // With a dt of 0.5 the wait fails on the seventh Step, at 3.5 seconds.
      Stop();
    } else if ((waited_ += dt) > kOpenSeconds) {
      state_ = State::Failed;
      Stop();
    }
    return state_;
  }
  sawMinigame_ = true;
  state_ = State::Running;
  connected_ = wiring->ConnectedCount();
  if (planIndex_ >= plan_.size()) {
    // Counted before planning, so the sixteenth plan is still played and a request for a
    // seventeenth ends in Failed.
    if (++plans_ > kMaxDrags) {
      state_ = State::Failed;
      Stop();
      return state_;
    }
    PlanNextWire(*wiring);
  }
  return state_;
}

}  // namespace Gameplay::Bots
