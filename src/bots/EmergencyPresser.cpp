/*
 * Presses the emergency button through two cooperating parts: Step decides and Feed delivers.
 * Start resets the state and hooks Feed into the PollEvents phase; Step, called with the frame
 * time, watches the minigame and writes a short plan of pointer events. Feed then hands out one
 * event per call. They share plan_ and planIndex_, and Step plans nothing new until the plan is
 * used up.
 */
#include "src/bots/EmergencyPresser.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/minigames/EmergencyPuzzle.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Gameplay::Bots {

using GameWorld::Puzzles::EmergencyPuzzleCharacterAbility;
using Vellumtide::LifetimeManagement::Lifetime;

namespace {
// The cap turns open over this long; a tap before it has swung clear would meet it.
constexpr float kCapSettleSeconds = EmergencyPuzzleCharacterAbility::kCapSeconds + 0.2f;
}  // namespace

// The hook captures `this`, so it must be gone before the object is.
EmergencyPresser::~EmergencyPresser() {
  Stop();
}

void EmergencyPresser::Start() {
  // Removes an earlier hook first, so that a restart does not leave two of them feeding.
  Stop();
  state_ = State::Waiting;
  waited_ = 0.0f;
  openFor_ = 0.0f;
  sawMinigame_ = false;
  taps_ = 0;
  plan_.clear();
  planIndex_ = 0;
  hook_ = Engine::Runtime::AddHook(
      Engine::FramePhase::PollEvents, [this] { Feed(); }, 100);
  hooked_ = true;
}

void EmergencyPresser::Stop() {
  if (hooked_) Engine::Runtime::RemoveHook(hook_);
  hooked_ = false;
}

EmergencyPuzzleCharacterAbility* EmergencyPresser::OpenButton() {
  for (GameWorld::Puzzles::PuzzleCharacter* puzzle :
       Lifetime::GetList<GameWorld::Puzzles::PuzzleCharacter>().ToList()) {
    // A puzzle already on its way out counts as closed, so Step can see the end at once.
    if (puzzle == nullptr || puzzle->gameObject()->IsDestroyRequested()) continue;
    if (auto* button = puzzle->GetAbility<EmergencyPuzzleCharacterAbility>()) return button;
  }
  return nullptr;
}

void EmergencyPresser::Feed() {
  if (planIndex_ >= plan_.size()) return;
  const PointerEvent& event = plan_[planIndex_++];
  Engine::Input::FeedMousePosition(event.position);
  if (event.button >= 0) Engine::Input::FeedMouseButton(0, event.button == 1);
}

EmergencyPresser::State EmergencyPresser::Step(float dt) {
  if (state_ == State::Pressed || state_ == State::Failed) return state_;
  EmergencyPuzzleCharacterAbility* button = OpenButton();
  if (button == nullptr) {
    // The minigame vanishing after a tap is taken as success; vanishing before one means failure.
    if (sawMinigame_ && taps_ > 0) {
      state_ = State::Pressed;  // reported and gone
      Stop();
    } else if ((waited_ += dt) > (sawMinigame_ ? 0.0f : kOpenSeconds)) {
      state_ = State::Failed;  // never opened, or closed before a tap
      Stop();
    }
    return state_;
  }
  sawMinigame_ = true;
  state_ = State::Running;
  // Leaves the release to follow its press before the aim is worked out again.
  if (planIndex_ < plan_.size()) return state_;  // a tap is on its way
  if (!button->CapOpen()) {
    openFor_ = 0.0f;
    // waited_ carries on from the opening wait: 2 seconds spent there leave 88 for the cap.
    if ((waited_ += dt) > kCapWaitSeconds) {
      state_ = State::Failed;
      Stop();
    }
    return state_;
  }
  if ((openFor_ += dt) < kCapSettleSeconds) return state_;
  Engine::Camera* camera = button->camera.get();
  Engine::Collider* face = button->buttonCollider.get();
  // The count goes up before the test, so five taps are planned and the sixth try fails.
  if (camera == nullptr || face == nullptr || ++taps_ > kMaxTaps) {
    state_ = State::Failed;
    Stop();
    return state_;
  }
  const Engine::Vector3 at = camera->WorldToScreenPoint(face->bounds().center);
  const Engine::Vector2 point(at.x, at.y);
  plan_ = {{point, -1}, {point, 1}, {point, 0}, {point, -1}};
  planIndex_ = 0;
  // A further tap needs the full settling time again.
  openFor_ = 0.0f;
  return state_;
}

}  // namespace Gameplay::Bots
