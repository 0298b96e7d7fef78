/*
 * Tests coroutines that run on a behaviour: when each kind of wait resumes, how one routine awaits
 * another, and what ends them. StartCoroutine runs the body up to its first wait, and after that
 * Step drives it frame by frame. Routines report through pointers to variables of the test or
 * through the trace of the Host that owns them. Several tests finish by asking RoutineScheduler
 * whether anything is still running, because a stopped routine must also leave the scheduler.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

using Engine::GameObject;
using Engine::Routine;

namespace {

class Host : public Engine::Behaviour {
 public:
  void LateUpdate() override { trace.push_back("late"); }
  std::vector<std::string> trace;
};

class RoutineTest : public TestSupport::EngineTest {
 protected:
  Host* host = nullptr;
  void SetUp() override {
    // The base class goes first, since the host object can be created only in a running engine.
    EngineTest::SetUp();
    host = GameObject::Create("host")->AddComponent<Host>();
  }
};

// The routine never returns by itself, so it has to be stopped, or its owner disabled or
// destroyed. The counter is passed by pointer and must outlive the routine.
Routine CountFrames(int* count) {
  while (true) {
    ++*count;
    co_await Engine::WaitForNextFrame{};
  }
}

TEST_F(RoutineTest, BodyRunsAtOnceThenOncePerFrame) {
  int count = 0;
  auto handle = host->StartCoroutine(CountFrames(&count));
  EXPECT_EQ(count, 1) << "runs up to its first wait inside StartCoroutine";
  Step(3);
  // One run at the start and one in each of three frames make 4.
  EXPECT_EQ(count, 4);
  host->StopCoroutine(handle);
  Step(2);
  EXPECT_EQ(count, 4);
  EXPECT_FALSE(Engine::RoutineScheduler::IsRunning(handle));
}

Routine WaitGame(bool* done, float seconds) {
  co_await Engine::WaitForSeconds{seconds};
  *done = true;
}
Routine WaitReal(bool* done, float seconds) {
  co_await Engine::WaitForSecondsRealtime{seconds};
  *done = true;
}

TEST_F(RoutineTest, GameTimeWaitsFollowTimeScaleAndRealTimeWaitsDoNot) {
  bool game = false;
  bool real = false;
  // With frames of 0.02 s, four of them reach 0.08 s and the fifth 0.10 s, so a wait of 0.09 s
  // ends in the fifth, clear of any rounding at the boundary.
  host->StartCoroutine(WaitGame(&game, 0.09f));
  host->StartCoroutine(WaitReal(&real, 0.09f));
  Engine::Time::set_timeScale(0.0f);  // a paused game
  Step(4);
  EXPECT_FALSE(real);
  Step(1);  // 0.1 s of real time
  EXPECT_TRUE(real);
  EXPECT_FALSE(game);
  Engine::Time::set_timeScale(1.0f);
  // The paused frames added nothing to the game-time wait, so it needs five full frames from here.
  Step(5);
  EXPECT_TRUE(game);
}

Routine Phases(Host* h) {
  co_await Engine::WaitForEndOfFrame{};
  h->trace.push_back("end-of-frame");
  // The trace holds 2 entries here. The second frame checks the condition before its own "late"
  // makes 3, so the routine resumes only in the third frame, ahead of that frame's "late".
  co_await Engine::WaitUntil{[h] { return h->trace.size() >= 3; }};
  h->trace.push_back("until");
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdateAndConditionsAreCheckedEachFrame) {
  host->StartCoroutine(Phases(host));
  Step();
  EXPECT_EQ(host->trace, (std::vector<std::string>{"late", "end-of-frame"}));
  Step(2);
  // Conditions are checked after Update and before LateUpdate.
  EXPECT_EQ(host->trace, (std::vector<std::string>{"late", "end-of-frame", "late", "until", "late"}));
}

Routine Child(std::vector<int>* order) {
  order->push_back(2);
  co_await Engine::WaitForNextFrame{};
  order->push_back(3);
}
Routine Parent(std::vector<int>* order) {
  order->push_back(1);
  // The child's body starts inside this await and runs to its own wait, so 1 and 2 are both there
  // before any frame has passed.
  co_await Child(order);
  order->push_back(4);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItFinishes) {
  std::vector<int> order;
  auto handle = host->StartCoroutine(Parent(&order));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // One frame is enough for both: the child ends and the parent goes on in that same frame.
  Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(Engine::RoutineScheduler::IsRunning(handle));
}

TEST_F(RoutineTest, DisablingOrDestroyingTheOwnerStopsItsRoutines) {
  int count = 0;
  host->StartCoroutine(CountFrames(&count));
  host->set_enabled(false);
  Step(2);
  EXPECT_EQ(count, 1);
  host->set_enabled(true);
  Step(2);
  EXPECT_EQ(count, 1) << "a disabled routine does not come back";
  host->StartCoroutine(CountFrames(&count));
  Engine::Object::Destroy(host->gameObject());
  Step(3);
  // The count was 1, starting the second routine made it 2, and the first of these frames makes it
  // 3. The owner is destroyed at the end of that frame.
  EXPECT_EQ(count, 3) << "one more frame runs before the end-of-frame destroy";
  EXPECT_EQ(Engine::RoutineScheduler::RunningCount(), 0u);
}

Routine Throws() {
  co_await Engine::WaitForNextFrame{};
  // Thrown after the first wait, so the exception arises while the engine resumes the routine and
  // not inside StartCoroutine.
  throw std::runtime_error("routine failed");
}

TEST_F(RoutineTest, ExceptionsEndTheRoutineAndAreLoggedWithTheOwner) {
  Engine::LogCapture log;
  host->StartCoroutine(Throws());
  Step(2);
  ASSERT_EQ(log.Count(Engine::LogType::Exception, "routine failed"), 1);
  EXPECT_EQ(log.entries().back().contextId, host->GetInstanceID());
  EXPECT_EQ(Engine::RoutineScheduler::RunningCount(), 0u);
}

Routine StopsItself(Host* h, Engine::RoutineHandle* self, int* count) {
  while (true) {
    ++*count;
    // In the first pass *self is not assigned yet, because StartCoroutine has not returned. By the
    // second pass it holds this routine's own handle.
    if (*count == 2) h->StopCoroutine(*self);
    co_await Engine::WaitForNextFrame{};
  }
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndCannotStartOnAnInactiveBehaviour) {
  int count = 0;
  Engine::RoutineHandle self;
  self = host->StartCoroutine(StopsItself(host, &self, &count));
  Step(3);
  // The second pass stops the routine while its body is running. It still goes on to the co_await
  // and is not resumed from there.
  EXPECT_EQ(count, 2);
  host->gameObject()->SetActive(false);
  Engine::LogCapture log;
  // A refused start gives back a handle that tests as false and logs an error; the body does not
  // run, not even up to its first wait.
  EXPECT_FALSE(host->StartCoroutine(CountFrames(&count)));
  EXPECT_EQ(log.Count(Engine::LogType::Error), 1);
}

Routine StopsEveryRoutineOfItsOwner(Host* host, std::vector<std::string>* trace) {
  trace->push_back("inner");
  // This stops both the calling routine and the one that started it, while both are in the middle
  // of running. Each goes on to its next co_await and ends there, so the two lines after those
  // waits never reach the trace.
  host->StopAllCoroutines();
  co_await Engine::WaitForNextFrame{};
  trace->push_back("inner after its wait");
}
// Starts a routine that stops this one while it is still running StartCoroutine.
Routine StartsOneThatStopsIt(Host* host, std::vector<std::string>* trace) {
  const std::string tag = "outer goes on to its wait";  // lives in the routine's frame
  host->StartCoroutine(StopsEveryRoutineOfItsOwner(host, trace));
  // Runs after this routine has been stopped and reads a local of its frame, so the frame must
  // stay alive until the wait below.
  trace->push_back(tag);
  co_await Engine::WaitForNextFrame{};
  trace->push_back("outer after its wait");
}

TEST_F(RoutineTest, ARoutineStoppedByOneItStartedEndsAtItsNextWait) {
  std::vector<std::string> trace;
  const Engine::RoutineHandle outer = host->StartCoroutine(StartsOneThatStopsIt(host, &trace));
  EXPECT_FALSE(Engine::RoutineScheduler::IsRunning(outer));
  Step(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"inner", "outer goes on to its wait"}));
  EXPECT_EQ(Engine::RoutineScheduler::RunningCount(), 0u);
}

}  // namespace
