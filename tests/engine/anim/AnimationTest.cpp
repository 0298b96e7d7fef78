/*
 * Checks how Animation plays keyframed and procedural clips that move a child object. The fixture
 * builds a vent with a Lid under it, and the clips name the Lid as their target. Play applies the
 * first sample at time 0 and each stepped frame then adds 0.02 s, so the expected poses follow
 * from the frame count. The cases cover wrap modes, named clips, the automatic start and a clip
 * that removes itself while it runs.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "support/EngineTest.h"

using Engine::Animation;
using Engine::AnimationClip;
using Engine::CurveProperty;
using Engine::GameObject;
using Engine::Vector3;
using Engine::WrapMode;

namespace {

class AnimationTest : public TestSupport::EngineTest {
 protected:
  Animation* player = nullptr;
  Engine::Transform* lid = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* vent = GameObject::Create("vent");
    lid = GameObject::Create("Lid", vent->transform())->transform();
    player = vent->AddComponent<Animation>();
  }
  // The later key is given first, so the expected positions also depend on the curve ordering its
  // keys by time. The slide covers 10 units in 1 s, which makes x ten times the clip time.
  static std::shared_ptr<AnimationClip> Slide(WrapMode mode) {
    auto clip = std::make_shared<AnimationClip>();
    clip->wrapMode = mode;
    clip->AddCurve({"Lid", CurveProperty::LocalPosition, {{1.0f, Vector3(10, 0, 0)}, {0.0f, Vector3(0)}}});
    return clip;
  }
};

struct WrapCase {
  WrapMode mode;
  int frames;
  float expectedX;
  bool playing;
};

class AnimationWraps : public AnimationTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(AnimationWraps, KeyframesInterpolateUnderTheWrapMode) {
  const WrapCase& c = GetParam();
  player->AddClip(Slide(c.mode), "slide");
  ASSERT_TRUE(player->Play("slide"));
  Step(c.frames);
  EXPECT_NEAR(lid->localPosition().x, c.expectedX, 1e-3f);
  EXPECT_EQ(player->isPlaying(), c.playing);
}

// 25 frames make 0.5 s, so x is 5. 60 frames make 1.2 s: Once and ClampForever hold the end at 10,
// but Once stops playing; Loop wraps to 0.2 s, x 2; PingPong is on its way back at 0.8 s, x 8.
INSTANTIATE_TEST_SUITE_P(Modes, AnimationWraps,
                         ::testing::Values(WrapCase{WrapMode::Once, 25, 5.0f, true},
                                           WrapCase{WrapMode::Once, 60, 10.0f, false},
                                           WrapCase{WrapMode::Loop, 60, 2.0f, true},
                                           WrapCase{WrapMode::PingPong, 60, 8.0f, true},
                                           WrapCase{WrapMode::ClampForever, 60, 10.0f, true}));

TEST_F(AnimationTest, NamedClipsPlayOneAtATimeAndUnknownNamesAreLogged) {
  Engine::LogCapture log;
  player->AddClip(Slide(WrapMode::Once), "slide");
  player->AddClip(Engine::ProceduralClips::Hinge("open", "Lid", Vector3(1, 0, 0), 0.0f, -90.0f, 0.5f), "open");
  EXPECT_EQ(player->GetClipCount(), 2);
  EXPECT_FALSE(player->Play("missing"));
  EXPECT_EQ(log.Count(Engine::LogType::Warning, "missing"), 1);
  player->Play("open");
  EXPECT_TRUE(player->IsPlaying("open"));
  EXPECT_FALSE(player->IsPlaying("slide"));
  // 30 frames make 0.6 s, past the hinge's 0.5 s. Its end angle of -90 reads back as the
  // equivalent 270.
  Step(30);
  EXPECT_NEAR(lid->localEulerAngles().x, 270.0f, 1e-2f) << "a held hinge stays open";
  player->Stop();
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyBeforeTheFirstFrame) {
  // No Play call follows: the one clip added has to start by itself.
  player->AddClip(Slide(WrapMode::Once), "slide");
  Step(25);  // started in the first frame, then stepped in each of the 25
  EXPECT_TRUE(player->IsPlaying("slide"));
  EXPECT_NEAR(lid->localPosition().x, 5.0f, 1e-3f);
}

// A procedural clip may reach back into its player; the clip it removes is the one running.
TEST_F(AnimationTest, AClipThatRemovesItselfWhileSamplingIsSafe) {
  int samples = 0;
  const std::array<float, 16> big{1.0f};  // kept on the heap by the sampler function
  Animation* self = player;
  player->AddClip(std::make_shared<Engine::ProceduralClip>("once", 1.0f, WrapMode::Once,
                                                           [self, &samples, big](const Engine::SampleContext&) {
                                                             // Play's sample raises the count from 0 to 1; the
                                                             // first stepped frame finds 1, removes the clip and
                                                             // leaves 2. The other two frames must add nothing.
                                                             if (samples++ == 1) self->RemoveClip("once");
                                                             // big[0] is 1, so this adds 0. It is there to read a
                                                             // captured value after RemoveClip, which needs the
                                                             // sampler to stay alive until its call returns.
                                                             samples += static_cast<int>(big[0]) - 1;
                                                           }),
                  "once");
  ASSERT_TRUE(player->Play("once"));  // the first sample
  Step(3);
  EXPECT_EQ(samples, 2);
  EXPECT_EQ(player->GetClip("once"), nullptr);
  EXPECT_FALSE(player->IsPlaying("once"));
}

}  // namespace
