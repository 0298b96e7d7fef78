// A character's pose and animator state travel through the service's streaming, against a real
// server on 127.0.0.1: the owner's copy writes, the other copies show what arrives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "content/characters/CharacterTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/TextRenderer.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/NicknameAbility.h"
#include "src/characters/RemoteCharacterController.h"
#include "src/characters/RenderAbility.h"
#include "src/characters/Spectator.h"
#include "src/networking/NetworkObject.h"
#include "tests/src/networking/NetworkFixture.h"

namespace CharactersTests {
namespace {

using Gameplay::Networking::Network;
using GameWorld::Characters::Character;

// Puts two clients in one room: a raw service client named Host, and the game's own Network
// connection. Tests either feed states through the host and watch the copy in the local scene, or
// move the local character and read what the host received. The view id names the same character
// on both sides. Everything crosses a real connection, so results are polled with StepUntil under
// a frame limit instead of being expected after a fixed step. EnterRoomWithHost has to run before
// anything is instantiated.
class StreamingTest : public Gameplay::Networking::Test::NetworkFixture {
 protected:
  void SetUp() override {
    NetworkFixture::SetUp();
    GameWorld::Characters::RegisterCharacterTemplates();
  }
  // Each stage is awaited before the next: the host must be in the room before the local client
  // asks to join it by name. The checks are EXPECT, since ASSERT cannot be used in a function that
  // returns a value, so a failed stage is recorded and the test goes on.
  Service::Client& EnterRoomWithHost(const std::string& room) {
    Service::Client& host = AddClient("Host");
    EXPECT_TRUE(host.CreateRoom(room, Service::RoomOptions{}));
    EXPECT_TRUE(StepUntil([&] { return host.InRoom(); }, 300));
    Network::ConnectUsingSettings();
    EXPECT_TRUE(StepUntil([] { return Network::IsConnectedAndReady(); }, 300));
    EXPECT_TRUE(Network::JoinRoom(room));
    EXPECT_TRUE(StepUntil([] { return Network::InRoom(); }, 300));
    return host;
  }
  // Returns the first match, or null when there is none, which lets callers poll with it until a
  // spawn has arrived. Characters without a view are skipped, as they have no owner to ask about.
  // With several remote characters the result would depend on the search order, so the tests keep
  // at most one of each kind.
  static Character* Find(bool mine) {
    for (Character* c : Engine::FindObjectsOfType<Character>(true)) {
      if (c->View() != nullptr && c->View()->IsMine() == mine) return c;
    }
    return nullptr;
  }
};

TEST_F(StreamingTest, ARemoteCopyArrivesWhereItsOwnerStopped) {
  Service::Client& host = EnterRoomWithHost("WALK01");
  ASSERT_GT(host.Instantiate(GameWorld::Characters::kCharacterTemplateName, Service::Vec3{0, 0, 0}, Service::Quat{}),
            0);
  ASSERT_TRUE(StepUntil([] { return Find(false) != nullptr; }, 300));
  Character* copy = Find(false);
  const int viewId = copy->View()->ViewId();

  // The owner walks along +X for a second, facing where it goes, with the walk parameter up
  // and one attack trigger (counted as 1 in the trigger's slot).
  Service::TransformState state;
  const Engine::Quaternion facing = Engine::Quat::Euler(0.0f, 90.0f, 0.0f);
  // The service's quaternion takes x, y, z, w, while the engine's constructor takes w first, as in
  // Quaternion(1, 0, 0, 0) further down. Copying by named member keeps the two orders apart.
  state.rotation = {facing.x, facing.y, facing.z, facing.w};
  // Slot 0 drives the animator's "Move" and slot 2 carries the attack count; slot 1 keeps its
  // default.
  state.animCount = 3;
  Engine::Animator* animator = copy->GetAbility<GameWorld::Characters::RenderAbility>()->animator.get();
  int attackFrames = 0;
  // Frames 0 to 50 inclusive, so the last position sent is 0.1 * 50 = 5.0, the x the copy must
  // reach below.
  for (int frame = 0; frame <= 50; ++frame) {
    state.position = {0.1f * static_cast<float>(frame), 0.0f, 0.0f};
    state.anim[0] = 1.0f;
    // The count rises to 1 at frame 25 and is held there, so the copy must react to the rise and
    // not to the value being non-zero.
    state.anim[2] = frame >= 25 ? 1.0f : 0.0f;
    host.SetLocalState(viewId, state);
    Step();
    // The copy runs behind its owner, so the attack may show up in this loop or in either wait
    // below. All three add to the same counter so that it is not missed.
    if (animator->GetCurrentAnimatorStateInfo().IsName("Attack")) ++attackFrames;
  }
  EXPECT_GT(animator->GetFloat("Move"), 0.0f);
  // Only the walk parameter drops. The position stays at x = 5 and the attack count at 1, so
  // nothing new is triggered.
  state.anim[0] = 0.0f;
  host.SetLocalState(viewId, state);
  int frames = 0;
  const bool arrived = StepUntil(
      [&] {
        if (animator->GetCurrentAnimatorStateInfo().IsName("Attack")) ++attackFrames;
        const Engine::Vector3 p = copy->transform()->position();
        return std::abs(p.x - 5.0f) < 0.1f && std::abs(p.z) < 0.1f;
      },
      300, &frames);
  ASSERT_TRUE(arrived) << "copy at x = " << copy->transform()->position().x;
  EXPECT_TRUE(Engine::Quat::SameRotation(copy->transform()->rotation(), facing, 1.0f));
  ASSERT_TRUE(StepUntil(
      [&] {
        if (animator->GetCurrentAnimatorStateInfo().IsName("Attack")) ++attackFrames;
        return attackFrames > 0;
      },
      100))
      << "the counted trigger plays the attack on the copy";
  // Once: the copy returns to walking and does not attack again while the count stays.
  ASSERT_TRUE(StepUntil([&] { return animator->GetCurrentAnimatorStateInfo().IsName("Walk"); }, 100));
  // Time for a repeated attack to show itself if the held count were read as a fresh trigger.
  Step(30);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Walk"));
  // The comparison with zero is exact, so any smoothing of the parameter has to land on 0 and not
  // merely come near it.
  EXPECT_TRUE(StepUntil([&] { return animator->GetFloat("Move") == 0.0f; }, 100));
}

TEST_F(StreamingTest, ARemoteCopyKeepsItsLastFinitePoseWhenTheOwnerSendsNonFiniteOnes) {
  Service::Client& host = EnterRoomWithHost("WALK03");
  ASSERT_GT(host.Instantiate(GameWorld::Characters::kCharacterTemplateName, Service::Vec3{0, 0, 0}, Service::Quat{}),
            0);
  ASSERT_TRUE(StepUntil([] { return Find(false) != nullptr; }, 300));
  Character* copy = Find(false);
  const int viewId = copy->View()->ViewId();
  Service::TransformState state;
  state.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
  state.position = {2.0f, 0.0f, 1.0f};
  host.SetLocalState(viewId, state);
  // The good pose must be in place before bad ones are sent, otherwise there would be no last
  // finite pose to keep.
  ASSERT_TRUE(StepUntil([&] { return std::abs(copy->transform()->position().x - 2.0f) < 0.01f; }, 300));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Position and rotation each mix finite and non-finite components, and both kinds, NaN and
  // infinity, are covered.
  state.position = {nan, 0.0f, inf};
  state.rotation = {nan, 0.0f, 0.0f, 1.0f};
  // Long enough for the streamed state to pass the service's interpolation delay.
  for (int frame = 0; frame < 300; ++frame) {
    host.SetLocalState(viewId, state);
    Step();
    const Engine::Vector3 p = copy->transform()->position();
    const Engine::Quaternion q = copy->transform()->rotation();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "frame " << frame;
    ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.w)) << "frame " << frame;
  }
  // Staying finite is not enough: falling back to the origin would pass the loop but fail here.
  EXPECT_NEAR(copy->transform()->position().x, 2.0f, 0.01f);
}

TEST_F(StreamingTest, TheOwnersCopyWritesItsPoseForTheOthers) {
  Service::Client& host = EnterRoomWithHost("WALK02");
  ASSERT_GT(Network::Instantiate(GameWorld::Characters::kCharacterTemplateName, Engine::Vector3(0.0f),
                                 Engine::Quaternion(1, 0, 0, 0)),
            0);
  ASSERT_TRUE(StepUntil([] { return Find(true) != nullptr; }, 300));
  Character* mine = Find(true);
  // Set directly on the transform, so the test covers streaming alone, without input or movement.
  mine->transform()->set_position(Engine::Vector3(-3.0f, 0.0f, 2.0f));
  Service::TransformState seen;
  ASSERT_TRUE(StepUntil(
      [&] {
        // The call's result is tested first, so the position is compared only once the host has a
        // state for this view.
        return host.GetRemoteState(mine->View()->ViewId(), seen) && std::abs(seen.position.x + 3.0f) < 0.01f &&
               std::abs(seen.position.z - 2.0f) < 0.01f;
      },
      300));
  // The same slot count that the walking test feeds in from the host's side.
  EXPECT_EQ(seen.animCount, 3);
}

TEST_F(StreamingTest, ARemoteCopyShowsItsOwnersNicknameOnceTheLocalPlayerExists) {
  Service::Client& host = EnterRoomWithHost("NAME01");
  ASSERT_GT(host.Instantiate(GameWorld::Characters::kCharacterTemplateName, Service::Vec3{2, 0, 0}, Service::Quat{}),
            0);
  ASSERT_GT(Network::Instantiate(GameWorld::Characters::kCharacterTemplateName, Engine::Vector3(0.0f),
                                 Engine::Quaternion(1, 0, 0, 0)),
            0);
  ASSERT_TRUE(StepUntil([] { return Find(false) != nullptr && Find(true) != nullptr; }, 300));
  Character* copy = Find(false);
  // The controller picks up its character from this static slot while it is being created, so the
  // slot must be filled before Instantiate.
  GameWorld::Characters::RemoteCharacterController::ConstructorCharacter = copy;
  GameWorld::Characters::RemoteControllerTemplate().Instantiate(copy->transform());
  Character* mine = Find(true);
  GameWorld::Characters::SpectatorTemplate().Instantiate(mine->transform());
  GameWorld::Characters::BrainTemplate().Instantiate(mine->transform());
  Step();
  auto* nickname = copy->GetAbility<GameWorld::Characters::NicknameAbility>();
  EXPECT_TRUE(nickname->IsActive());
  // The name given to the host client when it was added, so the text comes from the owner and not
  // from the local player.
  EXPECT_EQ(nickname->text->text(), "Host");
  EXPECT_EQ(mine->GetAbility<GameWorld::Characters::NicknameAbility>()->text->text(), "Tester");
}

}  // namespace
}  // namespace CharactersTests
