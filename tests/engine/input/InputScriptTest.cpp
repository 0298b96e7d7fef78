/*
 * Tests input scripts at two levels: the parser on its own, and full replay through the headless
 * main loop. For replay, a script is written to a temporary file, handed over as a command-line
 * flag, and its events are then read back through Input frame by frame. Frames last 0.02 s, so
 * expected frame numbers follow from the times in the script.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

TEST(InputScriptParseTest, GoodLinesParseAndBadOnesAreReportedByLine) {
  LogCapture log;
  InputScript s;
  const int bad = s.Parse(
      "# a comment\n"
      "0.5 key down W\n"
      "f3 pointer click 10 20   # trailing comment\n"
      "1.25 touch move 2 30.5 40\n"
      "2 text Hello # world\n"
      "3 scroll 0 -1\n"
      "oops key down W\n"
      "1 key down NotAKey\n"
      "1 pointer down 10\n"
      "1 key sideways W\n"
      "\n");
  EXPECT_EQ(bad, 4);
  // Must be an ASSERT, because the checks below index into the list.
  ASSERT_EQ(s.events().size(), 5u);
  EXPECT_EQ(s.events()[0].kind, InputScript::Kind::KeyDown);
  EXPECT_EQ(s.events()[0].key, KeyCode::W);
  EXPECT_DOUBLE_EQ(s.events()[0].time, 0.5);
  EXPECT_TRUE(s.events()[1].atFrame);
  EXPECT_EQ(s.events()[1].frame, 3);
  EXPECT_EQ(s.events()[1].x, 10.0f);
  EXPECT_EQ(s.events()[2].finger, 2);
  EXPECT_EQ(s.events()[2].x, 30.5f);
  EXPECT_EQ(s.events()[3].text, "Hello # world") << "typed text keeps '#'";
  EXPECT_EQ(s.events()[4].y, -1.0f);
  EXPECT_TRUE(log.Contains("line 7"));
  EXPECT_TRUE(log.Contains("line 10"));
}

class InputScriptReplayTest : public TestSupport::EngineTest {
 protected:
  // Shuts down in the reverse order of Start, with the base fixture last.
  void TearDown() override {
    InputSystem::Shutdown();
    Platform::Shutdown();
    EngineTest::TearDown();
  }
  // Returns void because the ASSERT macros require it.
  void Start(const std::string& script) {
    path = ::testing::TempDir() + "input_script_test.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // InputSystem opens it.
    std::ofstream(path) << script;
    PlatformOptions o;
    o.headless = true;
    char* argv[] = {const_cast<char*>("app"), const_cast<char*>("--input-script"), path.data()};
    ASSERT_EQ(Platform::ParseFlag(o, 3, argv, 1), 2);
    Platform::Initialize(o);
    ASSERT_TRUE(InputSystem::Initialize(o));
  }
  std::string path;
};

TEST_F(InputScriptReplayTest, TimedAndFramedEventsArriveInTheirFrame) {
  // 0.02 s per frame: 0.1 s is reached in the fifth frame.
  Start("0.1 key down D\n0.2 key up D\nf12 pointer down 40 30\nf13 pointer up 40 30\nf14 text ok\n");
  // -1 marks an event that was never seen; a real frame number overwrites it.
  int downFrame = -1, upFrame = -1, clickFrame = -1, releaseFrame = -1, textFrame = -1;
  float axisAtRelease = 0.0f;
  for (int i = 0; i < 20; ++i) {
    Step();
    // Read after Step, so it is the number of the frame that has just run.
    const int f = Time::frameCount();
    if (Input::GetKeyDown(KeyCode::D)) downFrame = f;
    if (Input::GetKeyUp(KeyCode::D)) {
      upFrame = f;
      axisAtRelease = Input::GetAxis("Horizontal");
    }
    if (Input::GetMouseButtonDown(0)) clickFrame = f;
    if (Input::GetMouseButtonUp(0)) releaseFrame = f;
    if (Input::inputString() == "ok") textFrame = f;
  }
  ASSERT_GT(downFrame, 0);
  EXPECT_EQ(upFrame - downFrame, 5) << "0.1 s apart at 0.02 s per frame";
  // At 0.06 per frame the axis climbs for five frames to 0.30, then falls one step to 0.24 in the
  // release frame. The tolerance allows one step either way.
  EXPECT_NEAR(axisAtRelease, 0.24f, 0.061f) << "the axis moved while D was held";
  EXPECT_EQ(clickFrame, 12);
  EXPECT_EQ(releaseFrame, 13);
  EXPECT_EQ(textFrame, 14);
  EXPECT_EQ(Input::mousePosition(), Vector3(40, 30, 0));
  EXPECT_TRUE(InputSystem::script().finished());
}

TEST_F(InputScriptReplayTest, NamedTargetsWaitUntilOnScreenAndRelativeTimesCountFromThePreviousEvent) {
  bool shown = false;
  // The resolver outlives the fixture's objects unless replaced, and it holds a reference to the
  // local flag, so it is cleared before this test returns. Returning false keeps the event
  // waiting.
  InputScript::SetTargetResolver([&shown](std::string_view name, float& x, float& y) {
    if (!shown || name != "Accept button") return false;
    x = 100.0f;
    y = 50.0f;
    return true;
  });
  Start("0 pointer click @Accept button\n+0.1 key press E\n+0 wait @Accept button\n");
  int pressFrame = -1, releaseFrame = -1, keyFrame = -1;
  for (int i = 0; i < 40; ++i) {
    if (i == 10) shown = true;  // the element appears in frame 11
    Step();
    const int f = Time::frameCount();
    if (Input::GetMouseButtonDown(0)) pressFrame = f;
    if (Input::GetMouseButtonUp(0)) releaseFrame = f;
    if (Input::GetKeyDown(KeyCode::E)) keyFrame = f;
  }
  InputScript::SetTargetResolver({});
  EXPECT_EQ(pressFrame, 11) << "the click waited for its target";
  EXPECT_EQ(releaseFrame, 12) << "a named click releases in the next frame";
  // Release in frame 12 plus 0.1 s, which is five frames, gives 17.
  EXPECT_EQ(keyFrame, 17) << "0.1 s after the click (its release) was applied";
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 50, 0));
  EXPECT_TRUE(InputSystem::script().finished());
}

TEST(InputScriptParseTest, NamedAndRelativeForms) {
  InputScript s;
  LogCapture log;
  // The three rejected lines have a non-numeric relative time, an empty target name, and a wait
  // given coordinates instead of a name.
  EXPECT_EQ(s.Parse("+0.5 pointer click @Join button\n1 wait @Lobby\n+x key press E\n2 pointer down @\n3 wait 4 5\n"),
            3);
  ASSERT_EQ(s.events().size(), 2u);
  EXPECT_TRUE(s.events()[0].relative);
  EXPECT_EQ(s.events()[0].target, "Join button");
  EXPECT_EQ(s.events()[1].kind, InputScript::Kind::Wait);
}

TEST_F(InputScriptReplayTest, MissingScriptIsLoggedNotFatal) {
  LogCapture log;
  PlatformOptions o;
  o.inputScript = ::testing::TempDir() + "no_such_script.txt";
  Platform::Initialize(o);
  EXPECT_FALSE(InputSystem::Initialize(o));
  EXPECT_TRUE(log.Contains("Input script not found"));
  // Frames must still run after the failed initialization.
  Step(2);
}

}  // namespace
