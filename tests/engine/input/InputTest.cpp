/*
 * Drives Input with synthetic events and checks what game code would read: keys, named buttons,
 * smoothed axes, touches, text, mouse and unified pointers. Events reach Input in two ways.
 * Per-frame flags such as down, up and scroll are tested by feeding inside a frame, while held
 * state and raw axes can be fed directly between frames. The key name table is checked separately,
 * without the engine fixture.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Frames of 0.02 s through the real main loop, headless, with the input hooks installed.
// FrameWith feeds events inside the frame, where the platform's pump delivers them: after
// the per-frame flags are cleared and before the axes move.
class InputFrameTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PlatformOptions o;
    o.headless = true;
    Platform::Initialize(o);
    ASSERT_TRUE(InputSystem::Initialize(o));
    // The hook stays installed for the whole test and does nothing while feed is empty; calling an
    // empty std::function would throw.
    Runtime::AddHook(
        FramePhase::PollEvents,
        [this] {
          if (feed) feed();
        },
        0);
  }
  void TearDown() override {
    InputSystem::Shutdown();
    Platform::Shutdown();
    EngineTest::TearDown();
  }
  // Clearing feed afterwards matters: otherwise the next plain Step would deliver the same events
  // again.
  void FrameWith(std::function<void()> f) {
    feed = std::move(f);
    Step();
    feed = nullptr;
  }
  std::function<void()> feed;
};

TEST_F(InputFrameTest, KeyDownAndUpHoldForTheFrameOfTheEventOnly) {
  FrameWith([] { Input::FeedKey(KeyCode::E, true); });
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
  EXPECT_TRUE(Input::GetKey(KeyCode::E));
  EXPECT_TRUE(Input::GetButtonDown("Use"));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
  EXPECT_TRUE(Input::GetButton("Use"));
  FrameWith([] { Input::FeedKey(KeyCode::E, false); });
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
  EXPECT_TRUE(Input::GetButtonUp("Use"));
  EXPECT_FALSE(Input::GetKey(KeyCode::E));
  Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::E));
  // Press and release inside one frame: both flags, not held.
  FrameWith([] {
    Input::FeedKey(KeyCode::Space, true);
    Input::FeedKey(KeyCode::Space, false);
  });
  // A tap shorter than a frame must not be lost, so both edges are reported although the key is
  // already up when the frame is read.
  EXPECT_TRUE(Input::GetButtonDown("Use"));
  EXPECT_TRUE(Input::GetButtonUp("Use"));
  EXPECT_FALSE(Input::GetButton("Use"));
}

TEST_F(InputFrameTest, DefaultButtonsAndRebinding) {
  struct Case {
    const char* button;
    KeyCode key;
  } cases[] = {{"Use", KeyCode::E},        {"Use", KeyCode::Space},  {"Report", KeyCode::R},
               {"Attack", KeyCode::Q},     {"Sabotage", KeyCode::F}, {"Submit", KeyCode::Return},
               {"Cancel", KeyCode::Escape}};
  // No Step is needed here, since held state changes as soon as a key is fed. Each key is released
  // before the next, so a button bound to two keys, such as Use, is proved for each key on its
  // own.
  for (const auto& c : cases) {
    Input::FeedKey(c.key, true);
    EXPECT_TRUE(Input::GetButton(c.button)) << c.button << " " << KeyCodeName(c.key);
    Input::FeedKey(c.key, false);
    EXPECT_FALSE(Input::GetButton(c.button));
  }
  ButtonConfig attack;
  attack.name = "Attack";
  attack.keys[0] = KeyCode::K;
  // Configuring an existing name replaces its bindings: Q no longer triggers Attack, even while
  // held, and K does.
  ASSERT_TRUE(Input::ConfigureButton(attack));
  Input::FeedKey(KeyCode::Q, true);
  EXPECT_FALSE(Input::GetButton("Attack"));
  Input::FeedKey(KeyCode::K, true);
  EXPECT_TRUE(Input::GetButton("Attack"));
  // Unknown names read as not pressed or zero.
  EXPECT_FALSE(Input::GetButton("NoSuchButton"));
  EXPECT_FALSE(Input::HasButton("NoSuchButton"));
  EXPECT_EQ(Input::GetAxis("NoSuchAxis"), 0.0f);
}

TEST_F(InputFrameTest, AxisSmoothingMovesAtSensitivityAndReturnsAtGravity) {
  // 3 units/s at 0.02 s per frame: 0.06 per frame.
  Input::FeedKey(KeyCode::D, true);
  Step();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.06f, 1e-4f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  Step(9);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.6f, 1e-4f);
  Step(10);
  // Twenty steps of 0.06 would reach 1.2, so the exact 1.0 proves the clamp.
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "clamped at the pressed direction";
  Input::FeedKey(KeyCode::D, false);
  Step(5);
  // Falls at the same rate it rose: five steps of 0.06 take 1.0 down to 0.7.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7f, 1e-4f);
  // Snap: pressing the opposite way starts from zero.
  Input::FeedKey(KeyCode::LeftArrow, true);
  Step();
  // Without the snap the value would be 0.7 - 0.06 = 0.64, still pointing the old way.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.06f, 1e-4f);
  // Both directions cancel.
  Input::FeedKey(KeyCode::RightArrow, true);
  // The raw value follows the held keys at once, so no Step is needed.
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  // Vertical: W and S.
  Input::FeedKey(KeyCode::W, true);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  Input::FeedKey(KeyCode::W, false);
  Input::FeedKey(KeyCode::DownArrow, true);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
}

TEST_F(InputFrameTest, TouchesBeginMoveStayAndEnd) {
  FrameWith([] { Input::FeedTouch(7, TouchPhase::Began, Vector2(10, 20)); });
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  FrameWith([] { Input::FeedTouch(7, TouchPhase::Moved, Vector2(15, 20)); });
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
  Step();
  // A frame without events for a finger turns it Stationary and zeroes its delta, but the touch
  // stays listed until it ends.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
  FrameWith([] { Input::FeedTouch(7, TouchPhase::Ended, Vector2(15, 20)); });
  ASSERT_EQ(Input::touchCount(), 1) << "an ended touch is reported for its last frame";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  // Bounded: no more than kMaxTouches at once; bad index logged.
  for (int i = 0; i < 15; ++i) Input::FeedTouch(i, TouchPhase::Began, Vector2(0));
  EXPECT_EQ(Input::touchCount(), Input::kMaxTouches);
  // Created after the overfill, so only the bad index is counted.
  LogCapture log;
  // An out-of-range index yields a touch with finger 0, which is also a possible real id; callers
  // should stay below touchCount.
  EXPECT_EQ(Input::GetTouch(99).fingerId, 0);
  EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(InputFrameTest, TextInputIsPerFrameAndBounded) {
  FrameWith([] { Input::FeedText("h\xC3\xA9llo"); });
  EXPECT_EQ(Input::inputString(), "h\xC3\xA9llo");
  Step();
  EXPECT_EQ(Input::inputString(), "");
  FrameWith([] {
    // Feeds 800 bytes in one frame. The limit applies to size(), which counts bytes, not
    // characters.
    for (int i = 0; i < 100; ++i) Input::FeedText("abcdefgh");
  });
  EXPECT_LE(Input::inputString().size(), Input::kMaxInputString);
}

TEST_F(InputFrameTest, MouseButtonsAndScroll) {
  FrameWith([] {
    Input::FeedMousePosition(Vector2(100, 50));
    Input::FeedMouseButton(0, true);
    Input::FeedScroll(Vector2(0, 2));
  });
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetButton("Fire1"));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 50, 0));
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
  Step();
  // The press edge and the scroll delta last one frame, while the held state persists until a
  // release is fed.
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
  EXPECT_FALSE(Input::GetMouseButton(7)) << "out of range";
}

TEST_F(InputFrameTest, PointersAreTheTouchesOrElseTheMouse) {
  FrameWith([] {
    Input::FeedMousePosition(Vector2(10, 10));
    Input::FeedMouseButton(0, true);
  });
  ASSERT_EQ(Input::pointerCount(), 1);
  Pointer p = Input::GetPointer(0);
  // The mouse pointer has id -1.
  EXPECT_EQ(p.id, -1);
  EXPECT_TRUE(p.down);
  EXPECT_TRUE(p.held);
  FrameWith([] { Input::FeedMousePosition(Vector2(14, 13)); });
  p = Input::GetPointer(0);
  EXPECT_EQ(p.delta, Vector2(4, 3));
  EXPECT_FALSE(p.down);
  FrameWith([] {
    Input::FeedTouch(1, TouchPhase::Began, Vector2(50, 60));
    Input::FeedTouch(2, TouchPhase::Began, Vector2(70, 80));
  });
  // The mouse button was never released, yet the mouse is left out while touches exist.
  ASSERT_EQ(Input::pointerCount(), 2) << "touches replace the mouse";
  EXPECT_EQ(Input::GetPointer(1).id, 2);
  EXPECT_TRUE(Input::GetPointer(1).down);
  FrameWith([] { Input::FeedTouch(1, TouchPhase::Ended, Vector2(50, 60)); });
  // The ended touch keeps index 0 for this frame, so code reading pointers can still see its
  // release.
  EXPECT_TRUE(Input::GetPointer(0).up);
  EXPECT_FALSE(Input::GetPointer(0).held);
  // The same id as the mouse, so the id alone doesn't tell a bad index from a mouse pointer.
  EXPECT_EQ(Input::GetPointer(5).id, -1) << "out of range";
}

TEST(KeyCodeTest, NamesRoundTrip) {
  // Walks the codes as consecutive integers. Two codes sharing a name would fail here, because the
  // reverse lookup can return only one of them.
  for (int i = 1; i < kKeyCodeCount; ++i) {
    const KeyCode k = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << KeyCodeName(k);
  }
  EXPECT_EQ(KeyCodeFromName("space"), KeyCode::Space);
  // Aliases resolve one way only: this name is accepted for Return besides the one KeyCodeName
  // gives.
  EXPECT_EQ(KeyCodeFromName("enter"), KeyCode::Return);
  EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
  EXPECT_EQ(KeyCodeFromName("Nope"), KeyCode::None);
}

}  // namespace
