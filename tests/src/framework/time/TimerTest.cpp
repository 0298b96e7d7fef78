// Timer rules: completion, stopping, real time, and the setters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Time.h"
#include "src/framework/support/EngineFixture.h"
#include "src/framework/time/TimeManager.h"
#include "src/framework/time/Timer.h"

namespace FrameworkTests {
namespace {

using namespace Vellumtide::TimeManagement;

struct Counts {
  int started = 0, done = 0, stopped = 0;
};

class TimerTest : public EngineFixture {
 protected:
  // Handlers are attached after construction, so anything raised by a timer that starts in its
  // constructor is not counted.
  void Watch(Timer& t) {
    t.Started.Add([this](Timer*) { ++counts.started; });
    t.Done.Add([this](Timer*) { ++counts.done; });
    t.Stopped.Add([this](Timer*) { ++counts.stopped; });
  }
  // A running timer sits in the manager's update list; the lookup goes by instance id.
  bool Registered(const Timer& t) { return TimeManager::Instance()->updatables().Contains(&t); }
  Counts counts;
};

struct Factor : ITimeScaleModifier {
  explicit Factor(float f) : factor(f) {}
  float factor;
  float TimeScale() const override { return factor; }
};

// The arguments are the duration, whether to use real time and whether to start at once. A start
// time of -1 marks a timer that has not started, and frames passing do not move its progress.
TEST_F(TimerTest, ConstructedWithoutStartWaits) {
  Timer t(1.0f, false, false);
  EXPECT_EQ(t.Status(), TimerStatus::None);
  EXPECT_FLOAT_EQ(t.StartTime(), -1.0f);
  Frames(3);
  EXPECT_FLOAT_EQ(t.Progress(), 0.0f);
}

TEST_F(TimerTest, CompletingRaisesDoneOnceStopsAndUnregisters) {
  Frame();
  Timer t(0.1f, false, false);
  Watch(t);
  t.Start();
  EXPECT_EQ(counts.started, 1);
  EXPECT_EQ(t.Status(), TimerStatus::InProgress);
  // Two frames make 0.08 of 0.1 seconds: progress 0.8 with 0.02 left. The next frame passes the
  // end, and the two after it must not raise Done again or push progress above 1.
  Frames(2, 0.04);
  EXPECT_NEAR(t.Progress(), 0.8f, 1e-4f);
  EXPECT_NEAR(t.TimeLeft(), 0.02f, 1e-4f);
  EXPECT_EQ(counts.done, 0);
  Frames(3, 0.04);
  EXPECT_EQ(counts.done, 1);
  EXPECT_EQ(counts.stopped, 0);
  EXPECT_EQ(t.Status(), TimerStatus::Stopped);
  EXPECT_FLOAT_EQ(t.Progress(), 1.0f);
  EXPECT_FALSE(Registered(t));
  // Stop does not look at the status.
  t.Stop();
  EXPECT_EQ(counts.stopped, 1);
  EXPECT_EQ(counts.done, 1);
}

// The 60 frames cover 3 seconds, three times the duration, so a timer that was still being updated
// would have raised Done.
TEST_F(TimerTest, StopUnregistersAndRaisesStopped) {
  Timer t(1.0f, false, true);
  Watch(t);
  EXPECT_TRUE(Registered(t));
  t.Stop();
  EXPECT_FALSE(Registered(t));
  EXPECT_EQ(t.Status(), TimerStatus::Stopped);
  EXPECT_EQ(counts.stopped, 1);
  Frames(60, 0.05);
  EXPECT_EQ(counts.done, 0);
}

// With a scale of zero, 0.25 real seconds pass while game time stands still, so the realtime timer
// alone finishes. Once the pause is removed, 0.15 seconds of game time are enough for the other.
TEST_F(TimerTest, GameTimeTimerWaitsWhileTheGameIsPausedButARealtimeOneDoesNot) {
  Frame();
  Timer game(0.1f, false, true), real(0.1f, true, true);
  Factor pause(0.0f);
  TimeManager::AddTimeScaleModifier(&pause);
  Frames(5, 0.05);
  EXPECT_EQ(game.Status(), TimerStatus::InProgress);
  EXPECT_EQ(real.Status(), TimerStatus::Stopped);
  TimeManager::RemoveTimeScaleModifier(&pause);
  Frames(3, 0.05);
  EXPECT_EQ(game.Status(), TimerStatus::Stopped);
}

// Start is called from inside the Done callback, so the finishing timer must not undo that new
// start once its handlers return. The 0.2 seconds leave room for both runs of 0.05, and the second
// Done does not restart it.
TEST_F(TimerTest, DoneHandlerMayRestartTheTimer) {
  Frame();
  Timer t(0.05f, false, true);
  int done = 0;
  t.Done.Add([&](Timer* self) {
    if (++done == 1) self->Start();
  });
  Frames(10, 0.02);
  EXPECT_EQ(done, 2);
}

// Construction does not raise Done even with nothing to wait for; the first update does. Progress
// must come out as 1 here, although elapsed time over duration has a zero divisor.
TEST_F(TimerTest, ZeroDurationCompletesOnItsFirstUpdate) {
  Timer t(0.0f, false, true);
  Watch(t);
  EXPECT_EQ(counts.done, 0);
  Frame();
  EXPECT_EQ(counts.done, 1);
  EXPECT_FLOAT_EQ(t.Progress(), 1.0f);
}

// The check comes before the value is stored, so the old duration survives the exception.
TEST_F(TimerTest, NegativeDurationIsAnArgumentError) {
  Timer t(1.0f, false, false);
  EXPECT_THROW(t.set_Duration(-0.5f), std::invalid_argument);
  EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
}

// One setter call, with the start, duration and end expected afterwards and whether it completes
// the timer.
struct SetterCase {
  const char* name;
  void (*apply)(Timer&);
  float startTime, duration, endTime;
  bool done;
};

class TimerSetters : public TimerTest, public ::testing::WithParamInterface<SetterCase> {};

// The timer starts at game time 1.0 with duration 2.0; game time then moves to 1.5.
TEST_P(TimerSetters, KeepTheOtherEndAndRecomputeAtOnce) {
  const SetterCase& c = GetParam();
  Frames(50, 0.02);  // game time 1.0
  Timer t(2.0f, false, true);
  Watch(t);
  Frames(25, 0.02);  // 1.5
  // No frame follows the setter, so a Done counted below was raised by the setter itself.
  c.apply(t);
  EXPECT_NEAR(t.StartTime(), c.startTime, 1e-3f);
  EXPECT_NEAR(t.Duration(), c.duration, 1e-3f);
  EXPECT_NEAR(t.EndTime(), c.endTime, 1e-3f);
  EXPECT_EQ(counts.done, c.done ? 1 : 0);
}

// A new duration or end keeps the start: 1.0 plus 4.0 ends at 5.0. A new start keeps the end at
// 3.0, so starting at 2.0 leaves a duration of 1.0. Ends of 1.25 and 1.4 already lie behind the
// current 1.5, so those two cases complete at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerSetters,
    ::testing::Values(SetterCase{"duration_longer", [](Timer& t) { t.set_Duration(4.0f); }, 1.0f, 4.0f, 5.0f, false},
                      SetterCase{"duration_already_over", [](Timer& t) { t.set_Duration(0.25f); }, 1.0f, 0.25f, 1.25f,
                                 true},
                      SetterCase{"start_later", [](Timer& t) { t.set_StartTime(2.0f); }, 2.0f, 1.0f, 3.0f, false},
                      SetterCase{"end_earlier", [](Timer& t) { t.set_EndTime(1.4f); }, 1.0f, 0.4f, 1.4f, true},
                      SetterCase{"end_later", [](Timer& t) { t.set_EndTime(9.0f); }, 1.0f, 8.0f, 9.0f, false}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace FrameworkTests
