// The wiring minigame played the way a finger plays it: pointer presses, drags and releases fed
// to the input system at the screen positions the minigame's own camera shows its parts at.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../characters/CharactersTest.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/WireAbility.h"
#include "src/minigames/WireLamp.h"
#include "src/minigames/WiresControllerAbility.h"

namespace {

using GameWorld::Puzzles::PuzzleCharacter;
using GameWorld::Puzzles::WireAbility;
using GameWorld::Puzzles::WiresControllerAbility;

// Pointer input reaches the minigame through feed: a test stores a function there, the PollEvents
// hook runs it inside the next frame, and the controller's reaction is read from the wires, their
// lamps and outcomes.
class WiringTest : public CharactersTests::CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    Engine::PlatformOptions options;
    options.headless = true;
    ASSERT_TRUE(Engine::Platform::Initialize(options));
    ASSERT_TRUE(Engine::InputSystem::Initialize(options));
    // Pointer events arrive where the platform's pump delivers them, inside the frame.
    Engine::Runtime::AddHook(
        Engine::FramePhase::PollEvents,
        [this] {
          // Plain Step calls leave feed empty, so those frames deliver no new pointer event.
          if (feed) feed();
        },
        0);
    // The minigame is instantiated directly, without a station, so its Complited event is listened
    // to here.
    puzzle = Content::WiringTemplate().Instantiate();
    ASSERT_NE(puzzle, nullptr);
    puzzle->Complited.Add([this](bool solved) { outcomes.push_back(solved); });
    controller = puzzle->GetAbility<WiresControllerAbility>();
    ASSERT_NE(controller, nullptr);
    Step();
  }

  void TearDown() override {
    // Shut down in the reverse order of SetUp: input before the platform it was started after, and
    // the base fixture last.
    Engine::InputSystem::Shutdown();
    Engine::Platform::Shutdown();
    CharactersTest::TearDown();
  }
  // Runs f exactly once, inside one frame. Clearing feed afterwards keeps later steps from
  // repeating the event, and from calling a lambda whose captured locals are gone.
  void FrameWith(std::function<void()> f) {
    feed = std::move(f);
    Step();
    feed = nullptr;
  }

  Engine::Vector2 ScreenOf(const Engine::Vector3& world) const {
    const Engine::Vector3 p = controller->camera->WorldToScreenPoint(world);
    return Engine::Vector2(p.x, p.y);
  }
  // Press on the wire's end, move in steps to the socket, release there.
  void Drag(WireAbility* wire, Engine::MeshRenderer* socket) {
    // Both positions are taken before the press, because the wire's end moves during the drag.
    const Engine::Vector2 from = ScreenOf(wire->wireModel->position());
    const Engine::Vector2 to = ScreenOf(socket->transform()->position());
    // The move gets a frame of its own before the press, so the button goes down with the pointer
    // already on the wire's end.
    FrameWith([&] { Engine::Input::FeedMousePosition(from); });
    FrameWith([] { Engine::Input::FeedMouseButton(0, true); });
    // Twenty equal moves, one per frame, with t from 0.05 to 1, so the last one lands exactly on
    // the socket.
    for (int i = 1; i <= 20; ++i) {
      const float t = static_cast<float>(i) / 20.0f;
      FrameWith([&] { Engine::Input::FeedMousePosition(from + (to - from) * t); });
    }
    // The pointer rests on the socket for ten frames with the button still down, so the release
    // does not follow directly on a movement.
    Step(10);
    FrameWith([] { Engine::Input::FeedMouseButton(0, false); });
  }

  std::function<void()> feed;
  PuzzleCharacter* puzzle = nullptr;
  WiresControllerAbility* controller = nullptr;
  std::vector<bool> outcomes;
};

TEST_F(WiringTest, SocketsAreAPermutationShowingTheirWiresColours) {
  const auto& wires = controller->Wires();
  ASSERT_EQ(wires.size(), 4u);
  std::vector<Engine::MeshRenderer*> targets;
  for (WireAbility* wire : wires) {
    ASSERT_NE(wire->targetEnd, nullptr);
    // Each socket is compared with all those seen before it; four wires with four different
    // sockets make the permutation.
    for (Engine::MeshRenderer* seen : targets) EXPECT_NE(seen, wire->targetEnd.get()) << "two wires share a socket";
    targets.push_back(wire->targetEnd.get());
    EXPECT_EQ(wire->targetEnd->sharedMaterial()->color(), wire->color);
    EXPECT_FALSE(GameWorld::Puzzles::LampIsGreen(wire->lamp.get()));
    EXPECT_TRUE(wire->IsActive());
  }
}

TEST_F(WiringTest, AWrongSocketIsRefusedAndTheRightOnesSolveIt) {
  // A copy of the list, so the indices keep meaning the same wires throughout the test.
  const auto wires = controller->Wires();
  WireAbility* first = wires[0];
  WireAbility* other = wires[1];
  int refused = 0;
  // Counts only the refusals: Connected also fires with true when a wire is accepted.
  first->Connected.Add([&](bool ok) { refused += ok ? 0 : 1; });

  Drag(first, other->targetEnd.get());
  EXPECT_FALSE(first->connected);
  EXPECT_EQ(refused, 1);
  EXPECT_FALSE(GameWorld::Puzzles::LampIsGreen(first->lamp.get()));
  Step(60);  // the end springs back to its rest
  // The square removes the sign, so this asks for an end within 0.1 of local x 0 on either side.
  EXPECT_LT((first->wireModel->localPosition()).x * (first->wireModel->localPosition()).x, 0.01f);

  // Half the panel: two wires in, lamps green, nothing reported yet.
  Drag(wires[0], wires[0]->targetEnd.get());
  Drag(wires[1], wires[1]->targetEnd.get());
  EXPECT_TRUE(wires[0]->connected);
  EXPECT_TRUE(wires[1]->connected);
  EXPECT_TRUE(GameWorld::Puzzles::LampIsGreen(wires[0]->lamp.get()));
  EXPECT_EQ(controller->ConnectedCount(), 2);
  EXPECT_TRUE(outcomes.empty());

  Drag(wires[2], wires[2]->targetEnd.get());
  Drag(wires[3], wires[3]->targetEnd.get());
  EXPECT_EQ(controller->ConnectedCount(), 4);
  // Fatal, because front() on an empty vector is undefined.
  ASSERT_FALSE(outcomes.empty());
  EXPECT_TRUE(outcomes.front());
}

TEST_F(WiringTest, APressOnEmptySpacePicksNothing) {
  FrameWith([] { Engine::Input::FeedMousePosition(Engine::Vector2(2.0f, 2.0f)); });
  FrameWith([] { Engine::Input::FeedMouseButton(0, true); });
  // Checked while the button is still down, since after a release an empty selection would not
  // show that the press picked nothing.
  EXPECT_EQ(controller->SelectedWire(), nullptr);
  FrameWith([] { Engine::Input::FeedMouseButton(0, false); });
  EXPECT_EQ(controller->ConnectedCount(), 0);
}

}  // namespace
