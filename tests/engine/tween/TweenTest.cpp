/*
 * Runs tweens frame by frame on a manual clock and checks the values they write, their callbacks
 * and the life of their handles. A test starts a tween through Tweens, adjusts it with chained
 * setters, then calls Step, where each frame is 0.02 s, so 25 frames make half of a one-second
 * tween. The tweens live in a shared, bounded pool and a Tween is just a handle to one, which goes
 * inactive when the tween ends. Many tests therefore also check the active count and the captured
 * log.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "support/EngineTest.h"

#include "engine/tween/Tween.h"

using Engine::Ease;
using Engine::GameObject;
using Engine::Transform;
using Engine::Tween;
using Engine::Tweens;
using Engine::Vector3;

namespace {

// Frames of 0.02 s (the fixture's manual clock).
class TweenTest : public TestSupport::EngineTest {
 protected:
  Transform* t = nullptr;
  void SetUp() override {
    // The engine fixture has to be set up before an object can be created in it.
    EngineTest::SetUp();
    t = GameObject::Create("mover")->transform();
  }
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// One kind of transform tween: start creates it with a duration of 1 s and read fetches the
// property it should move.
struct TransformCase {
  std::string name;
  std::function<Tween(Transform*)> start;
  std::function<Vector3(Transform*)> read;
  Vector3 half;  // value at half time with linear easing
  Vector3 end;
};

class TransformTweens : public TweenTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformTweens, ReachHalfwayAndTheEndOnTime) {
  const TransformCase& c = GetParam();
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->set_position(Vector3(10, 0, 0));
  // With false the child keeps its local position, so it starts at world x = 10. That tells world
  // from local tweens: Move to 20 is at 15 halfway, while LocalMove starts from 0.
  t->SetParent(parent->transform(), false);
  // Linear replaces the default curve, so the half-time value is the plain midpoint.
  Tween tw = c.start(t).SetEase(Ease::Linear);
  Step(25);  // 0.5 s of 1 s
  ExpectNear(c.read(t), c.half);
  EXPECT_TRUE(tw.IsActive());
  Step(25);
  ExpectNear(c.read(t), c.end);
  EXPECT_FALSE(tw.IsActive());
  // The handle can still tell that its tween completed after it has become inactive.
  EXPECT_TRUE(tw.IsComplete());
}

// The rotations are read through a direction: 90 degrees about y turns forward from +z to +x, and
// halfway, at 45 degrees, both parts are 0.70711. LocalRotate does the same with up about z.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TransformTweens,
    ::testing::Values(
        TransformCase{"Move", [](Transform* x) { return Tweens::Move(x, Vector3(20, 4, 0), 1.0f); },
                      [](Transform* x) { return x->position(); }, Vector3(15, 2, 0), Vector3(20, 4, 0)},
        TransformCase{"LocalMove", [](Transform* x) { return Tweens::LocalMove(x, Vector3(0, 8, -2), 1.0f); },
                      [](Transform* x) { return x->localPosition(); }, Vector3(0, 4, -1), Vector3(0, 8, -2)},
        TransformCase{"Scale", [](Transform* x) { return Tweens::Scale(x, 3.0f, 1.0f); },
                      [](Transform* x) { return x->localScale(); }, Vector3(2), Vector3(3)},
        TransformCase{"Rotate", [](Transform* x) { return Tweens::Rotate(x, Vector3(0, 90, 0), 1.0f); },
                      [](Transform* x) { return x->forward(); }, Vector3(0.70711f, 0, 0.70711f), Vector3(1, 0, 0)},
        TransformCase{"LocalRotate", [](Transform* x) { return Tweens::LocalRotate(x, Vector3(0, 0, 90), 1.0f); },
                      [](Transform* x) { return x->up(); }, Vector3(-0.70711f, 0.70711f, 0), Vector3(-1, 0, 0)}),
    [](const auto& info) { return info.param.name; });

TEST_F(TweenTest, RealTimeTweensRunWhileTimeScaleIsZeroAndGameTimeTweensWait) {
  Engine::Time::set_timeScale(0.0f);
  Transform* other = GameObject::Create("other")->transform();
  Tween real = Tweens::LocalMove(t, Vector3(10, 0, 0), 0.5f).SetEase(Ease::Linear).SetUpdate(true);
  Tween game = Tweens::LocalMove(other, Vector3(10, 0, 0), 0.5f).SetEase(Ease::Linear);
  // 10 frames are 0.2 s of 0.5 s, so the real-time tween is at 10 * 0.4 = 4 while the other has
  // not moved.
  Step(10);
  EXPECT_NEAR(t->localPosition().x, 4.0f, 1e-3f);
  EXPECT_FLOAT_EQ(other->localPosition().x, 0.0f);
  Step(15);
  EXPECT_FALSE(real.IsActive());
  EXPECT_TRUE(game.IsActive());
  EXPECT_FLOAT_EQ(t->localPosition().x, 10.0f);
  Engine::Time::set_timeScale(1.0f);
  // The waiting tween needs its full 25 frames from here, as no time was counted for it while the
  // scale was zero.
  Step(25);
  EXPECT_FLOAT_EQ(other->localPosition().x, 10.0f);
}

TEST_F(TweenTest, TweenOfADestroyedTargetStopsQuietly) {
  Engine::LogCapture log;
  bool completed = false, killed = false;
  Tween tw =
      Tweens::Move(t, Vector3(5, 0, 0), 1.0f).OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
  Step(5);
  GameObject::Destroy(t->gameObject());
  // The pointer must not be used once the object is destroyed.
  t = nullptr;
  // 60 frames go past the tween's one second, so a late completion would show up here.
  Step(60);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(completed);
  // Losing the target is not a kill: neither callback runs and nothing is logged.
  EXPECT_FALSE(killed);
  EXPECT_EQ(Tweens::activeCount(), 0);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(TweenTest, ValueTweenLinkedToADestroyedObjectIsNotCalledAgain) {
  GameObject* owner = GameObject::Create("owner");
  int calls = 0;
  Tweens::Value(
      0, 1, 1.0f, [&](float) { ++calls; }, owner);
  Step(3);
  EXPECT_EQ(calls, 3);
  GameObject::DestroyImmediate(owner);
  Step(3);
  EXPECT_EQ(calls, 3);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  struct Case {
    bool complete;
    float expectedX;
    int completions;
  };
  // Both cases stop at half time. A plain kill leaves x at 5; killing with completion first jumps
  // to 10 and runs OnComplete once. OnKill runs once either way.
  for (const Case c : {Case{false, 5.0f, 0}, Case{true, 10.0f, 1}}) {
    // Puts the object back, since the previous case left it at x = 5.
    t->set_localPosition(Vector3(0));
    int completions = 0, kills = 0;
    Tween tw = Tweens::LocalMove(t, Vector3(10, 0, 0), 1.0f)
                   .SetEase(Ease::Linear)
                   .OnComplete([&] { ++completions; })
                   .OnKill([&] { ++kills; });
    Step(25);
    EXPECT_EQ(Tweens::Kill(t, c.complete), 1);
    EXPECT_NEAR(t->localPosition().x, c.expectedX, 1e-3f) << c.complete;
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tw.IsActive());
    Step(5);
    EXPECT_NEAR(t->localPosition().x, c.expectedX, 1e-3f) << "nothing moves after the kill";
  }
}

TEST_F(TweenTest, CompleteBeforeStartingJumpsToTheEnd) {
  Tween tw = Tweens::Scale(t, 4.0f, 1.0f).SetDelay(1.0f);
  // 0.04 s is well inside the 1 s delay, so the scale is still 1 when Complete skips both the
  // delay and the run.
  Step(2);
  ExpectNear(t->localScale(), Vector3(1));
  tw.Complete();
  ExpectNear(t->localScale(), Vector3(4));
  EXPECT_TRUE(tw.IsComplete());
  tw.Complete();  // inert handle
  // Setters on a finished handle do nothing and still return something to chain on.
  tw.SetEase(Ease::InQuad).Kill();
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  EXPECT_EQ(Tweens::defaultEase(), Ease::OutQuad);
  Tweens::LocalMove(t, Vector3(100, 0, 0), 1.0f);
  Step(25);
  // OutQuad at half time is 1 - 0.5² = 0.75, hence 75 of 100.
  EXPECT_NEAR(t->localPosition().x, 75.0f, 1e-2f);
}

TEST_F(TweenTest, DelayYoyoLoopsAndRelative) {
  // -1 lies outside the tween's range, so it shows whether the setter has been called at all.
  float last = -1.0f;
  Tween tw = Tweens::Value(0.0f, 1.0f, 0.2f, [&](float v) { last = v; })
                 .SetEase(Ease::Linear)
                 .SetDelay(0.1f)
                 .SetLoops(2, Engine::LoopType::Yoyo);
  // 0.08 s, short of the 0.1 s delay.
  Step(4);
  EXPECT_FLOAT_EQ(last, -1.0f) << "still in its delay";
  EXPECT_FALSE(tw.IsPlaying());
  Step(6);  // 0.1 s played
  EXPECT_NEAR(last, 0.5f, 1e-4f);
  Step(10);  // 0.3 s: halfway back
  EXPECT_NEAR(last, 0.5f, 1e-4f);
  // 0.5 s played in total, past the two loops of 0.2 s, so the tween has finished its way back to
  // 0.
  Step(10);
  EXPECT_FLOAT_EQ(last, 0.0f) << "an even yoyo ends where it started";
  EXPECT_FALSE(tw.IsActive());

  t->set_localPosition(Vector3(1, 1, 1));
  // SetRelative adds the given vector to the start: (1, 1, 1) + (2, 0, 0) = (3, 1, 1).
  Tweens::LocalMove(t, Vector3(2, 0, 0), 0.1f).SetRelative();
  Step(10);
  ExpectNear(t->localPosition(), Vector3(3, 1, 1));
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
  Transform* other = GameObject::Create("other")->transform();
  Tween second;
  Tweens::LocalMove(t, Vector3(1, 0, 0), 0.1f).OnComplete([&] {
    second = Tweens::LocalMove(other, Vector3(0, 1, 0), 0.1f).SetEase(Ease::Linear);
    // Kills by target from inside that target's own completion callback, which the step must
    // survive.
    Tweens::Kill(t);
  });
  Step(5);
  ASSERT_TRUE(second.IsActive());
  EXPECT_FLOAT_EQ(other->localPosition().y, 0.0f) << "a tween made during the step starts next frame";
  Step(5);
  EXPECT_FLOAT_EQ(other->localPosition().y, 1.0f);
}

// The captures are big enough that the functions keep them on the heap, where a function
// destroyed while it runs would be read after it is freed.
TEST_F(TweenTest, SettersAndGettersMayKillTheirOwnTween) {
  const std::array<float, 16> big{1.0f};
  Tween self;
  int calls = 0;
  // The handle is captured by reference because it gets its value only after Value returns; the
  // setter runs later, during Step.
  self = Tweens::Value(0.0f, 1.0f, 1.0f, [&self, &calls, big](float) {
    self.Kill();
    // Reads the capture after the kill, so the function has to stay alive until its call returns.
    calls += static_cast<int>(big[0]);
  });
  Tween throwing;
  throwing = Tweens::Value(0.0f, 1.0f, 1.0f, [&throwing, big](float) {
    throwing.Kill();
    // The exception must end up in the log as one entry and must not stop the step for the other
    // tweens.
    if (big[0] > 0.0f) throw std::runtime_error("after killing itself");
  });
  Tween read;
  int reads = 0, writes = 0;
  read = Tweens::To(
      t,
      [&read, &reads, big] {
        // The tween dies while its start value is being read, so the returned value has to be
        // thrown away and the setter left uncalled.
        read.Kill();
        reads += static_cast<int>(big[0]);
        return Engine::Vector4(0.0f);
      },
      [&writes](const Engine::Vector4&) { ++writes; }, Engine::Vector4(1.0f), 1.0f);
  Engine::LogCapture log;
  // Three frames, yet each function runs once, because its tween is dead after the first.
  Step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(writes, 0) << "killed before its first write";
  EXPECT_FALSE(self.IsActive());
  EXPECT_FALSE(throwing.IsActive());
  EXPECT_FALSE(read.IsActive());
  EXPECT_EQ(log.Count(Engine::LogType::Exception, "after killing itself"), 1);
  EXPECT_EQ(Tweens::activeCount(), 0);
  // Each slot went back to the pool once: three new tweens take three distinct slots.
  const Tween a = Tweens::Value(0, 1, 1, [](float) {}), b = Tweens::Value(0, 1, 1, [](float) {}),
              c = Tweens::Value(0, 1, 1, [](float) {});
  // A slot returned twice would be handed out twice, and two of these handles would compare equal.
  EXPECT_FALSE(a == b || b == c || a == c);
  EXPECT_EQ(Tweens::activeCount(), 3);
}

TEST_F(TweenTest, TransformTweensWithoutATransformAreRefusedAndLogged) {
  const std::vector<std::function<Tween()>> starts = {
      [] { return Tweens::Move(nullptr, Vector3(1), 1.0f); },
      [] { return Tweens::LocalMove(nullptr, Vector3(1), 1.0f); },
      [] { return Tweens::Scale(nullptr, Vector3(2), 1.0f); },
      [] { return Tweens::Scale(nullptr, 2.0f, 1.0f); },
      [] { return Tweens::Rotate(nullptr, Vector3(0, 90, 0), 1.0f); },
      [] { return Tweens::LocalRotate(nullptr, Vector3(0, 90, 0), 1.0f); },
  };
  Engine::LogCapture log;
  // Each refused call still returns a handle, an inactive one, so callers can chain on it without
  // a check.
  for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_FALSE(starts[i]().IsActive()) << i;
  EXPECT_EQ(log.Count(Engine::LogType::Error, "no transform given"), static_cast<int>(starts.size()));
  EXPECT_EQ(Tweens::activeCount(), 0);
  Step(2);
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilledAndIdsKillGroups) {
  int steps = 0;
  Tweens::Value(0, 1, 0.1f, [&](float) { ++steps; }).SetLoops(-1).SetId(7);
  Tweens::Value(0, 1, 0.1f, [&](float) {}).SetLoops(-1).SetId(8);
  Step(100);
  // The setter is called once per frame across loop ends too: 100 frames of 0.02 s are 20 loops of
  // 0.1 s.
  EXPECT_EQ(steps, 100);
  EXPECT_EQ(Tweens::activeCount(), 2);
  EXPECT_EQ(Tweens::KillById(7), 1);
  EXPECT_EQ(Tweens::activeCount(), 1);
  EXPECT_EQ(Tweens::KillAll(), 1);
}

TEST_F(TweenTest, PoolIsBoundedAndSlotsAreReused) {
  Engine::LogCapture log;
  // The handles are dropped at once; the pool keeps the tweens running without them. A null setter
  // is accepted.
  for (int i = 0; i < Tweens::kMaxTweens; ++i) Tweens::Value(0, 1, 1.0f, nullptr);
  // One more than the pool holds: it is refused with an error and no running tween is pushed out.
  Tween refused = Tweens::Value(0, 1, 1.0f, nullptr);
  EXPECT_FALSE(refused.IsActive());
  EXPECT_EQ(log.Count(Engine::LogType::Error, "Tween pool is full"), 1);
  Tweens::KillAll();
  Tween again = Tweens::Value(0, 1, 1.0f, nullptr);
  EXPECT_TRUE(again.IsActive());
  EXPECT_EQ(Tweens::activeCount(), 1);
}

TEST_F(TweenTest, PauseHoldsTheValue) {
  Tween tw = Tweens::LocalMove(t, Vector3(10, 0, 0), 1.0f).SetEase(Ease::Linear);
  Step(10);
  tw.Pause();
  Step(10);
  EXPECT_NEAR(t->localPosition().x, 2.0f, 1e-3f);
  tw.Play();
  // 20 unpaused frames make 0.4 s, so x is 4; had the pause counted, it would be 6.
  Step(10);
  EXPECT_NEAR(t->localPosition().x, 4.0f, 1e-3f);
}

}  // namespace
