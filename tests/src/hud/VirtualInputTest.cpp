/*
 * Checks the registry of named virtual buttons and axes that on-screen controls write to and
 * gameplay code reads from. The tests step the engine by whole frames, because a press or release
 * shows up as an edge one frame after it is written, while the held state changes at once.
 * Keyboard events go through a hook that runs in the polling phase of the next step, so hardware
 * and virtual values can be compared for the same name. The remaining tests cover how names enter
 * and leave the registry, and the lifetime of the object behind it.
 */
#include "src/hud/VirtualInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "support/EngineTest.h"

using Engine::Input;
using Engine::KeyCode;
using Manager = UniversalInputManager;

namespace {

class VirtualInputTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(Engine::InputSystem::Initialize(Engine::PlatformOptions{}));
    // Hardware events arrive after the input system clears last frame's edges.
    Engine::Runtime::AddHook(Engine::FramePhase::PollEvents, [this] {
      // The slot is emptied after one run, so an event is delivered in the first frame of the next
      // Step and not repeated in the frames that follow.
      if (pending) pending();
      pending = nullptr;
    });
  }
  void TearDown() override {
    // Input goes down before the base fixture, the reverse of the order in SetUp.
    Engine::InputSystem::Shutdown();
    EngineTest::TearDown();
  }
  // Steps until the last completed frame is `frame`.
  void RunTo(int frame) { Step(frame - Engine::Time::frameCount()); }

  // Holds a single event: assigning again before the next step replaces the one that was waiting.
  std::function<void()> pending;
};

TEST_F(VirtualInputTest, AClickIsReadAsDownAndUpInTheNextFrameOnly) {
  RunTo(10);
  Manager::SetButtonClick("Use");
  // Still in frame 10, the frame of the write, so neither edge is visible yet. Both belong to
  // frame 11.
  EXPECT_FALSE(Manager::GetButtonDown("Use"));
  EXPECT_FALSE(Manager::GetButtonUp("Use"));
  EXPECT_TRUE(Manager::GetButton("Use")) << "held in the frame of the press";
  RunTo(11);
  EXPECT_TRUE(Manager::GetButtonDown("Use"));
  EXPECT_TRUE(Manager::GetButtonUp("Use"));
  EXPECT_FALSE(Manager::GetButton("Use"));
  RunTo(12);
  EXPECT_FALSE(Manager::GetButtonDown("Use"));
  EXPECT_FALSE(Manager::GetButtonUp("Use"));
}

TEST_F(VirtualInputTest, HoldingKeepsTheFirstPressFrame) {
  RunTo(10);
  Manager::SetButtonDown("Attack");
  RunTo(11);
  // The press frame must stay 10. If this call moved it to 11, the down edge would be missing in
  // frame 11 and appear in frame 12 instead.
  Manager::SetButtonDown("Attack");
  EXPECT_TRUE(Manager::GetButtonDown("Attack"));
  RunTo(12);
  EXPECT_FALSE(Manager::GetButtonDown("Attack")) << "a second press while held is ignored";
  EXPECT_TRUE(Manager::GetButton("Attack"));
  Manager::SetButtonUp("Attack");
  RunTo(13);
  EXPECT_TRUE(Manager::GetButtonUp("Attack"));
  EXPECT_FALSE(Manager::GetButton("Attack"));
}

TEST_F(VirtualInputTest, TheLargerOfHardwareAndVirtualAxisWins) {
  struct Case {
    float joystick;
    KeyCode held;  // a key of the hardware "Horizontal" axis, or None
    int heldFrames;
    float expected;
  };
  // The keyboard axis ramps at 3 units a second: 0.3 after five 0.02 s frames, -1 after a second.
  const Case cases[] = {
      {0.4f, KeyCode::A, 50, -1.0f},  // hardware larger in magnitude
      {0.4f, KeyCode::D, 5, 0.4f},    // hardware still ramping below the joystick
      {0.4f, KeyCode::None, 5, 0.4f},
      {-1.0f, KeyCode::D, 50, -1.0f},  // equal magnitude: the virtual value stays
  };
  // The cases share one axis, so each must leave the hardware side at 0 for the next. The joystick
  // value needs no reset because the next case overwrites it.
  for (const Case& c : cases) {
    Manager::SetAxis("Horizontal", c.joystick);
    if (c.held != KeyCode::None) pending = [k = c.held] { Input::FeedKey(k, true); };
    // The key goes down in the first of these frames and stays down. For D over 5 frames the ramp
    // gives 3 * 0.02 * 5 = 0.3, which loses to 0.4.
    Step(c.heldFrames);
    EXPECT_FLOAT_EQ(Manager::GetAxis("Horizontal"), c.expected) << "joystick " << c.joystick;
    EXPECT_FLOAT_EQ(Manager::GetAxisRaw("Horizontal"), Manager::GetAxis("Horizontal")) << "both forms agree";
    if (c.held != KeyCode::None) pending = [k = c.held] { Input::FeedKey(k, false); };
    Step(60);  // let the hardware axis fall back to 0
  }
}

TEST_F(VirtualInputTest, HardwareButtonsOfTheSameNameFeedTheRegistry) {
  Manager::GetButton("Use");  // registers the name, as the controller's first read does
  Step();
  pending = [] { Input::FeedKey(KeyCode::E, true); };
  Step();
  const int pressFrame = Engine::Time::frameCount();
  EXPECT_FALSE(Manager::GetButtonDown("Use"));
  // The engine sees the key in pressFrame, but the registry reports the edge one frame later, just
  // as it does for a virtual press.
  Step();
  EXPECT_EQ(Engine::Time::frameCount(), pressFrame + 1);
  EXPECT_TRUE(Manager::GetButtonDown("Use"));
  pending = [] { Input::FeedKey(KeyCode::E, false); };
  // Two steps: the first delivers the release, the second makes its up edge readable.
  Step(2);
  EXPECT_TRUE(Manager::GetButtonUp("Use"));
}

TEST_F(VirtualInputTest, UnknownNamesReadAsZeroAndRegisterDuplicatesAreRefused) {
  EXPECT_FALSE(Manager::AxisExists("Strafe"));
  // Reading an unknown axis returns 0 and also registers the name, which is why AxisExists changes
  // its answer on the next line.
  EXPECT_FLOAT_EQ(Manager::GetAxis("Strafe"), 0.0f);
  EXPECT_TRUE(Manager::AxisExists("Strafe"));
  EXPECT_FALSE(Manager::GetButton("Dance"));
  EXPECT_TRUE(Manager::ButtonExists("Dance"));

  Engine::LogCapture log;
  Manager::RegisterVirtualAxis(std::make_unique<VirtualAxis>("Strafe"));
  Manager::RegisterVirtualButton(std::make_unique<VirtualButton>("Dance", false));
  EXPECT_TRUE(log.Contains("There is already a virtual axis named Strafe registered."));
  EXPECT_TRUE(log.Contains("There is already a virtual button named Dance registered."));
  Manager::UnRegisterVirtualAxis("Strafe");
  EXPECT_FALSE(Manager::AxisExists("Strafe"));
  // An empty name is rejected with an exception, unlike a duplicate registration, which is only
  // logged.
  EXPECT_THROW(Manager::UnRegisterVirtualAxis(""), std::invalid_argument);
}

TEST_F(VirtualInputTest, OnlyRegisteredVirtualOnlyEntriesAreListedAsAlwaysVirtual) {
  // A reference to the live list, so the counts below follow each registration without fetching it
  // again.
  const std::vector<std::string>& always = UniversalInputManager::activeInput().alwaysUseVirtual();
  // Repeating the cycle exposes leftovers: an entry that survived one round would make the count
  // of Pan 3 in the next.
  for (int round = 0; round < 3; ++round) {
    Manager::RegisterVirtualAxis(std::make_unique<VirtualAxis>("Pan", false));
    Manager::RegisterVirtualButton(std::make_unique<VirtualButton>("Pan", false));
    Manager::RegisterVirtualButton(std::make_unique<VirtualButton>("Wave"));
    // Axis and button share the name but add one entry each, so removing the axis must take out
    // one entry and not both.
    EXPECT_EQ(std::count(always.begin(), always.end(), "Pan"), 2) << "round " << round;
    EXPECT_EQ(std::count(always.begin(), always.end(), "Wave"), 0);
    Manager::UnRegisterVirtualAxis("Pan");
    EXPECT_EQ(std::count(always.begin(), always.end(), "Pan"), 1) << "the button's entry stays";
    Manager::UnRegisterVirtualButton("Pan");
    Manager::UnRegisterVirtualButton("Wave");
    EXPECT_TRUE(always.empty()) << "round " << round;
  }
}

TEST_F(VirtualInputTest, TheInputObjectIsCreatedOnceAndSurvivesSceneLoads) {
  UniversalInput& first = Manager::activeInput();
  EXPECT_EQ(first.gameObject()->name(), "UniversalInput");
  EXPECT_EQ(first.gameObject()->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(&Manager::activeInput(), &first);
}

}  // namespace
