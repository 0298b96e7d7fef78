#pragma once
// Minigames played the way a finger plays them: pointer moves, presses and releases fed to the
// input system where the platform's pump delivers them, at the screen points a minigame's own
// camera shows its parts at. An event system routes them to the 3D buttons as in the game.
#include <functional>
#include <vector>

#include "../characters/CharactersTest.h"
#include "engine/core/Types.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine
namespace GameWorld::Puzzles {
class PuzzleCharacter;
}

namespace MinigameTests {

class MinigameTest : public CharactersTests::CharactersTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a copy of a template and records its outcomes.
  GameWorld::Puzzles::PuzzleCharacter* Open(const char* id);

  // One frame with the pointer moved (and, optionally, the button changed) during the pump.
  void FrameWith(std::function<void()> f);
  void MoveTo(const Engine::Vector2& screen);
  void Press(bool down);
  // Move there, press, release (one frame each).
  void Tap(const Engine::Vector2& screen);
  // Press at `from`, move in `steps` frames to `to`, rest `rest` frames, release.
  void Drag(const Engine::Vector2& from, const Engine::Vector2& to, int steps = 10, int rest = 3);
  // Seconds of frames with nothing fed.
  void Wait(float seconds);

  Engine::Vector2 Screen(const Engine::Camera* camera, const Engine::Vector3& world) const;
  Engine::Vector2 Screen(const Engine::Camera* camera, const Engine::Transform* at) const;

  GameWorld::Puzzles::PuzzleCharacter* puzzle = nullptr;
  std::vector<bool> outcomes;

 private:
  std::function<void()> feed;
};

}  // namespace MinigameTests
