/*
 * Turns pointer gestures into frames for the minigame tests. A gesture puts a callback in `feed`
 * and steps one frame; the hook added in SetUp calls it while events are polled, and it is cleared
 * afterwards. Tap and Drag are chains of MoveTo and Press, so each change of position or button
 * gets a frame of its own.
 */
#include "MinigameTest.h"

#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "src/minigames/PuzzleCharacter.h"

namespace MinigameTests {

void MinigameTest::SetUp() {
  CharactersTest::SetUp();
  Engine::PlatformOptions options;
  options.headless = true;
  ASSERT_TRUE(Engine::Platform::Initialize(options));
  ASSERT_TRUE(Engine::InputSystem::Initialize(options));
  Engine::Runtime::AddHook(
      Engine::FramePhase::PollEvents,
      [this] {
        if (feed) feed();
      },
      0);
  Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
}

void MinigameTest::TearDown() {
  Engine::InputSystem::Shutdown();
  Engine::Platform::Shutdown();
  CharactersTest::TearDown();
}

// Returns null for an unknown id or a failed copy. The listener is added before the first frame,
// so an outcome reported in that frame is recorded too.
GameWorld::Puzzles::PuzzleCharacter* MinigameTest::Open(const char* id) {
  const auto* found = Content::MinigameTemplate(id);
  if (found == nullptr) return nullptr;
  puzzle = found->Instantiate();
  if (puzzle == nullptr) return nullptr;
  puzzle->Complited.Add([this](bool solved) { outcomes.push_back(solved); });
  Step();
  return puzzle;
}

void MinigameTest::FrameWith(std::function<void()> f) {
  feed = std::move(f);
  Step();
  // Cleared so that later plain steps, as in Wait, feed nothing.
  feed = nullptr;
}

void MinigameTest::MoveTo(const Engine::Vector2& screen) {
  FrameWith([screen] { Engine::Input::FeedMousePosition(screen); });
}

void MinigameTest::Press(bool down) {
  FrameWith([down] { Engine::Input::FeedMouseButton(0, down); });
}

void MinigameTest::Tap(const Engine::Vector2& screen) {
  MoveTo(screen);
  Press(true);
  Press(false);
}

void MinigameTest::Drag(const Engine::Vector2& from, const Engine::Vector2& to, int steps, int rest) {
  MoveTo(from);
  Press(true);
  // Starts at 1 because `from` has already been fed, and ends exactly on `to`. With zero steps the
  // loop, and so the division, is skipped.
  for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
  for (int i = 0; i < rest; ++i) Step();
  Press(false);
}

void MinigameTest::Wait(float seconds) {
  // Adding 0.5 rounds to the nearest frame; otherwise a quotient of 34.9999 would be cut to 34.
  Step(static_cast<int>(seconds / kFrame + 0.5f));
}

Engine::Vector2 MinigameTest::Screen(const Engine::Camera* camera, const Engine::Vector3& world) const {
  const Engine::Vector3 p = camera->WorldToScreenPoint(world);
  return Engine::Vector2(p.x, p.y);
}

Engine::Vector2 MinigameTest::Screen(const Engine::Camera* camera, const Engine::Transform* at) const {
  return Screen(camera, at->position());
}

}  // namespace MinigameTests
