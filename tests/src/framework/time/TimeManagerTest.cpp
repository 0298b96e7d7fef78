// Frame dispatch, isolation of failures, time-scale modifiers and the physics step rule.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "src/framework/support/EngineFixture.h"
#include "src/framework/time/TimeManager.h"

namespace FrameworkTests {
namespace {

using namespace Vellumtide::TimeManagement;
using ::testing::ElementsAre;

// One journal for all tickers and all three kinds of update, so the order between them can be
// compared directly.
std::vector<std::string> g_calls;

// A component that can take part in each dispatch list and, through its flags, disturb the update
// pass from inside its own callback.
class Ticker : public Engine::Behaviour, public IUpdatable, public ILateUpdatable, public IFixedUpdatable {
 public:
  using Engine::Object::GetInstanceID;
  std::string label;
  bool throws = false;
  bool removeSelf = false;
  // Enabled from within this ticker's next update, then forgotten, so the request is made once.
  Ticker* enableOther = nullptr;

  void OnUpdate() override {
    // The label is recorded before the flags act, so a ticker that removes itself or throws still
    // shows that it was called. The throw comes last for the same reason: it would skip whatever
    // followed it.
    g_calls.push_back(label);
    if (removeSelf) UpdatableExtensions::DisableUpdates(this);
    if (enableOther != nullptr) {
      UpdatableExtensions::EnableUpdates(enableOther);
      enableOther = nullptr;
    }
    if (throws) throw std::runtime_error("tick failed");
  }
  void OnLateUpdate() override { g_calls.push_back("late " + label); }
  void OnFixedUpdate() override { g_calls.push_back("fixed " + label); }
};

class TimeManagerTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    g_calls.clear();
  }
  void TearDown() override {
    // PhysicsStep installs a lambda that captures the fixture; it is taken out here so that
    // nothing can call it once the fixture is gone.
    TimeManager::SetPhysicsSimulator(nullptr);
    EngineFixture::TearDown();
  }
  Ticker* Make(const std::string& label) {
    auto* t = Engine::GameObject::Create(label)->AddComponent<Ticker>();
    t->label = label;
    return t;
  }
};

// Returns whatever factor holds at the moment of the call, which lets a test change it while it is
// registered.
struct Factor : ITimeScaleModifier {
  explicit Factor(float f) : factor(f) {}
  float factor;
  float TimeScale() const override { return factor; }
};

// The frame after LoadScene lets the scene change and the pending destruction take effect. The
// first manager must come through both, while the object of the second one is gone.
TEST_F(TimeManagerTest, InstanceIsOneSurvivingObjectNamedAfterTheType) {
  TimeManager* tm = TimeManager::Instance();
  ASSERT_NE(tm, nullptr);
  EXPECT_EQ(tm->gameObject()->name(), "TimeManager");
  Engine::GameObject::Create("second")->AddComponent<TimeManager>();
  Engine::SceneManager::Register("Next", [](Engine::Scene) {});
  Engine::SceneManager::LoadScene("Next");
  Frame();
  EXPECT_EQ(TimeManager::Instance(), tm);
  EXPECT_EQ(Engine::GameObject::Find("second"), nullptr);
}

// Both updates run before the late update within a frame, and the whole sequence repeats in the
// second frame.
TEST_F(TimeManagerTest, DispatchesInRegistrationOrderEveryFrame) {
  Ticker* a = Make("a");
  Ticker* b = Make("b");
  UpdatableExtensions::EnableUpdates(a);
  UpdatableExtensions::EnableUpdates(b);
  UpdatableExtensions::EnableLateUpdates(b);
  Frames(2);
  EXPECT_THAT(g_calls, ElementsAre("a", "b", "late b", "a", "b", "late b"));
}

// The second enable finds the id already listed and adds nothing. One removal therefore empties
// the entry, and the next removal has nothing to find and returns false.
TEST_F(TimeManagerTest, EnablingTwiceRegistersOnceByInstanceId) {
  Ticker* a = Make("a");
  UpdatableExtensions::EnableUpdates(a);
  UpdatableExtensions::EnableUpdates(a);
  EXPECT_EQ(TimeManager::Instance()->updatables().Count(), 1);
  EXPECT_EQ(TimeManager::Instance()->updatables().Ids()[0], a->GetInstanceID());
  EXPECT_TRUE(TimeManager::RemoveUpdatable(a));
  EXPECT_FALSE(TimeManager::RemoveUpdatable(a));
}

// While a runs at index 0, late is appended at index 1 and is still reached in that frame. A pass
// that fixed its length at the start would miss it.
TEST_F(TimeManagerTest, UpdatableAddedDuringThePassRunsInTheSamePass) {
  Ticker* a = Make("a");
  Ticker* late = Make("late");
  a->enableOther = late;
  UpdatableExtensions::EnableUpdates(a);
  Frame();
  EXPECT_THAT(g_calls, ElementsAre("a", "late"));
}

// The list starts as [a, b, c]. When a removes itself at index 0, c moves into that slot, but the
// pass goes on to index 1 and runs b, so c misses this frame. The next frame walks [c, b].
TEST_F(TimeManagerTest, SelfRemovalLetsTheLastTakeItsSlotAndSkipsItThisPass) {
  Ticker* a = Make("a");
  Ticker* b = Make("b");
  Ticker* c = Make("c");
  for (Ticker* t : {a, b, c}) UpdatableExtensions::EnableUpdates(t);
  a->removeSelf = true;
  Frame();
  EXPECT_THAT(g_calls, ElementsAre("a", "b"));
  g_calls.clear();
  Frame();
  EXPECT_THAT(g_calls, ElementsAre("c", "b"));
}

// The exception must be caught around each single call: c runs after bad in the same frame, and
// bad stays registered, so three frames log three exceptions. The context id ties each log entry
// to the component that threw.
TEST_F(TimeManagerTest, AThrowingUpdatableIsLoggedEveryFrameAndOthersStillRun) {
  Engine::LogCapture log;
  Ticker* a = Make("a");
  Ticker* bad = Make("bad");
  Ticker* c = Make("c");
  bad->throws = true;
  for (Ticker* t : {a, bad, c}) UpdatableExtensions::EnableUpdates(t);
  Frames(3);
  EXPECT_EQ(log.Count(Engine::LogType::Exception, "tick failed"), 3);
  EXPECT_THAT(g_calls, ElementsAre("a", "bad", "c", "a", "bad", "c", "a", "bad", "c"));
  for (const auto& e : log.entries()) {
    if (e.type == Engine::LogType::Exception) {
      EXPECT_EQ(e.contextId, bad->GetInstanceID());
    }
  }
}

// A frame of 0.04 seconds holds two fixed steps, hence two calls in one frame. After the disable,
// an equally long frame adds none.
TEST_F(TimeManagerTest, FixedStepsDispatchFixedUpdatables) {
  Ticker* a = Make("a");
  UpdatableExtensions::EnableFixedUpdates(a);
  Frame(0.04);
  EXPECT_THAT(g_calls, ElementsAre("fixed a", "fixed a"));
  UpdatableExtensions::DisableFixedUpdates(a);
  Frame(0.04);
  EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(TimeManagerTest, AfterQuittingRegistrationIsIgnored) {
  Ticker* a = Make("a");
  UpdatableExtensions::EnableUpdates(a);
  // The pointer is fetched before quitting begins because Instance() returns null afterwards. Its
  // count staying at 1 shows that neither the removal of a nor the addition of b gets through.
  TimeManager* tm = TimeManager::Instance();
  Engine::Application::BeginQuitting();
  EXPECT_FALSE(TimeManager::IsRunning());
  EXPECT_EQ(TimeManager::Instance(), nullptr);
  UpdatableExtensions::DisableUpdates(a);
  EXPECT_EQ(tm->updatables().Count(), 1);
  UpdatableExtensions::EnableUpdates(Make("b"));
  EXPECT_EQ(tm->updatables().Count(), 1);
}

// IsRunning answers true even between the shutdown and the restart. The engine is started again
// inside the test, so the new manager can be checked for an empty list and TearDown has a running
// engine to shut down.
TEST_F(TimeManagerTest, RestartsFreshAfterShutdown) {
  UpdatableExtensions::EnableUpdates(Make("a"));
  Engine::Runtime::Shutdown();
  EXPECT_TRUE(TimeManager::IsRunning());
  EngineFixture::SetUp();
  EXPECT_EQ(TimeManager::Instance()->updatables().Count(), 0);
}

struct ScaleStep {
  const char* action;  // "+" add or "-" remove, then the modifier's index
  int modifier;
  // The engine's time scale right after this step, with the effect of the earlier steps included.
  float expected;
};

// The product has to be rebuilt from the registered modifiers on each change: after 0.5 and 0,
// removing the zero must give 0.5 back, which cannot be recovered by dividing. Adding half twice
// gives 0.25, one removal gives 0.5, and quarter then makes it 0.125.
TEST_F(TimeManagerTest, TimeScaleIsTheProductOfTheRegisteredModifiers) {
  Factor half(0.5f), zero(0.0f), quarter(0.25f);
  Factor* modifiers[] = {&half, &zero, &quarter};
  const std::vector<ScaleStep> steps = {{"+", 0, 0.5f},
                                        {"+", 1, 0.0f},
                                        {"-", 1, 0.5f},
                                        {"-", 0, 1.0f},
                                        // The same modifier twice, removed once: applied once.
                                        {"+", 0, 0.5f},
                                        {"+", 0, 0.25f},
                                        {"-", 0, 0.5f},
                                        {"+", 2, 0.125f},
                                        {"-", 2, 0.5f},
                                        {"-", 0, 1.0f},
                                        // Removing one that is not registered changes nothing.
                                        {"-", 1, 1.0f}};
  for (const ScaleStep& s : steps) {
    if (s.action[0] == '+') {
      TimeManager::AddTimeScaleModifier(modifiers[s.modifier]);
    } else {
      TimeManager::RemoveTimeScaleModifier(modifiers[s.modifier]);
    }
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), s.expected) << s.action << s.modifier;
  }
}

// Writing to factor notifies nobody, so the scale stays at 0.5. Adding b makes the manager read
// both modifiers again, and 0.1 times 1.0 gives 0.1.
TEST_F(TimeManagerTest, AModifierChangedWhileRegisteredTakesEffectAtTheNextChange) {
  Factor a(0.5f), b(1.0f);
  TimeManager::AddTimeScaleModifier(&a);
  a.factor = 0.1f;
  EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0.5f);
  TimeManager::AddTimeScaleModifier(&b);
  EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0.1f);
}

// Records the length of each physics step in place of a real simulation, with the manager's
// physics setting turned on.
class PhysicsStep : public TimeManagerTest {
 protected:
  void SetUp() override {
    TimeManagerTest::SetUp();
    steps.clear();
    TimeManager::SetPhysicsSimulator([this](float dt) { steps.push_back(dt); });
    TimeManager::Instance()->updatePhysics = true;
    Frame(0.02);  // the dispatcher starts: its own step, then the frame's
    // Clears the start-up steps, so each test sees just the steps of its own frames.
    steps.clear();
  }
  std::vector<float> steps;
};

// The 0.5 second frame gives one step cut down to 0.06666667, not several steps that catch up. The
// fixed delta time is not clamped and takes the full 0.5.
TEST_F(PhysicsStep, ALongFrameAdvancesByTheClampedStep) {
  Frame(0.5);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_FLOAT_EQ(steps[0], 0.06666667f);
  EXPECT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), 0.5f) << "the fixed step follows the unscaled frame";
}

// The step uses scaled time: 0.04 times 0.5 is 0.02, which is below the clamp and passes
// unchanged.
TEST_F(PhysicsStep, AShortFrameAdvancesByItsScaledLength) {
  Factor half(0.5f);
  TimeManager::AddTimeScaleModifier(&half);
  Frame(0.04);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_FLOAT_EQ(steps[0], 0.02f);
}

// The simulator must not be called at all here; a call with a length of zero would also fail the
// test.
TEST_F(PhysicsStep, TimeScaleZeroDoesNotAdvance) {
  Factor zero(0.0f);
  TimeManager::AddTimeScaleModifier(&zero);
  Frame(0.1);
  EXPECT_TRUE(steps.empty());
}

// A simulator is still installed and time moves on, so the setting alone decides that no step is
// made.
TEST_F(PhysicsStep, WithoutTheSettingPhysicsIsNotStepped) {
  TimeManager::Instance()->updatePhysics = false;
  Frame(0.1);
  EXPECT_TRUE(steps.empty());
}

}  // namespace
}  // namespace FrameworkTests
