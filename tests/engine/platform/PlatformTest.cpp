/*
 * Checks the platform layer without a real display: command line flags, locale mapping, screen
 * size, clipboard and link handling, and frame pacing. The flag, locale and pacing tests call
 * their functions directly, while the headless fixture starts the platform at 540x960 and shuts it
 * down around each test. Screen and Platform keep static state and events, so tests remove their
 * handlers and clear their overrides before they end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Services.h"
#include "engine/platform/SystemLanguage.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// ParseFlag returns how many arguments it used: 2 for a flag with a value, 1 for a bare switch, 0
// for a flag it does not know and -1 for a known flag with a bad or absent value. A rejected size
// leaves the default 1280x720 in place, and 10x10 is rejected although it is well formed.
TEST(PlatformFlagsTest, ParsesSizeScreenshotAndScriptFlags) {
  struct Case {
    std::vector<const char*> args;
    int consumed;
    int width, height;
  } cases[] = {
      {{"--size", "540x960"}, 2, 540, 960},     {{"--size", "1920x1080"}, 2, 1920, 1080},
      {{"--size", "10x10"}, -1, 1280, 720},     {{"--size", "540"}, -1, 1280, 720},
      {{"--size", "540x960x2"}, -1, 1280, 720}, {{"--size"}, -1, 1280, 720},
      {{"--frames", "3"}, 0, 1280, 720},
  };
  LogCapture log;
  for (const auto& c : cases) {
    PlatformOptions o;
    std::vector<char*> argv;
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    EXPECT_EQ(Platform::ParseFlag(o, static_cast<int>(argv.size()), argv.data(), 0), c.consumed) << c.args[0];
    EXPECT_EQ(o.width, c.width);
    EXPECT_EQ(o.height, c.height);
  }
  PlatformOptions o;
  char* argv[] = {
      const_cast<char*>("--screenshot"), const_cast<char*>("a.png"),        const_cast<char*>("--screenshot-frame"),
      const_cast<char*>("30"),           const_cast<char*>("--fullscreen"), const_cast<char*>("--screenshot-frame"),
      const_cast<char*>("zero")};
  // The start indices follow the returned counts: 0 + 2 = 2, 2 + 2 = 4, 4 + 1 = 5. The last flag
  // has a value that is not a number, so it fails and the frame stays 30.
  EXPECT_EQ(Platform::ParseFlag(o, 7, argv, 0), 2);
  EXPECT_EQ(Platform::ParseFlag(o, 7, argv, 2), 2);
  EXPECT_EQ(Platform::ParseFlag(o, 7, argv, 4), 1);
  EXPECT_EQ(Platform::ParseFlag(o, 7, argv, 5), -1);
  EXPECT_EQ(o.screenshotFile, "a.png");
  EXPECT_EQ(o.screenshotFrame, 30);
  EXPECT_TRUE(o.fullscreen);
}

// Either separator works, an encoding suffix is ignored and a colon list uses its first entry. For
// Chinese the region picks the script, and the C and POSIX locales count as English.
TEST(SystemLanguageTest, LocalesMapToTheEnumeration) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  } cases[] = {
      {"de_DE.UTF-8", SystemLanguage::German},
      {"pt-BR", SystemLanguage::Portuguese},
      {"en_US", SystemLanguage::English},
      {"C", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_TW", SystemLanguage::ChineseTraditional},
      {"ru_RU", SystemLanguage::Russian},
      {"nb_NO", SystemLanguage::Norwegian},
      {"fr:en", SystemLanguage::French},
      {"xx_YY", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
  EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10) << "stored in rooms: values must not move";
  EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
  EXPECT_STREQ(SystemLanguageName(SystemLanguage::ChineseTraditional), "ChineseTraditional");
  Platform::SetSystemLanguageOverride(SystemLanguage::Korean);
  EXPECT_EQ(Platform::systemLanguage(), SystemLanguage::Korean);
  // The override is static and would otherwise carry over into later tests.
  Platform::ClearSystemLanguageOverride();
}

class HeadlessPlatformTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PlatformOptions o;
    o.width = 540;
    o.height = 960;
    ASSERT_TRUE(Platform::Initialize(o));
  }
  // Undoes SetUp in reverse, so the platform goes down while the engine is still up.
  void TearDown() override {
    Platform::Shutdown();
    EngineTest::TearDown();
  }
};

TEST_F(HeadlessPlatformTest, ScreenSizeComesFromTheOptionsAndResizingTurnsOrientation) {
  EXPECT_TRUE(Platform::headless());
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  std::vector<std::pair<int, int>> seen;
  // The handler writes to a local vector by reference, so it has to be removed by its token before
  // the test returns.
  const auto token = Screen::resized.Add([&](int w, int h) { seen.emplace_back(w, h); });
  Screen::SetResolution(1280, 720, false);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
  Screen::SetResolution(1280, 720, false);
  LogCapture log;
  // Too small to accept: it logs one error and raises no event, just as repeating the current size
  // above raised none.
  Screen::SetResolution(4, 4, false);
  EXPECT_EQ(log.Count(LogType::Error), 1);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1280, 720}})) << "raised once per real change";
  Screen::resized.Remove(token);
}

TEST_F(HeadlessPlatformTest, ClipboardShareAndOpenUrl) {
  Clipboard::Set("QWE234");
  EXPECT_EQ(Clipboard::Get(), "QWE234");
  std::string notice;
  const auto token = Platform::noticeShown.Add([&](const std::string& n) { notice = n; });
  Platform::Share("ABCDEF", "Room code");
  EXPECT_EQ(Clipboard::Get(), "ABCDEF") << "desktop share copies the text";
  EXPECT_EQ(notice, "Room code: copied to clipboard");
  Platform::noticeShown.Remove(token);
  LogCapture log;
  EXPECT_TRUE(Platform::OpenURL("https://example.org/privacy"));
  EXPECT_EQ(Platform::lastOpenedURL(), "https://example.org/privacy");
  EXPECT_FALSE(Platform::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(Platform::OpenURL("javascript:alert(1)"));
  // One error for each refused scheme; the last opened address stays at the accepted one.
  EXPECT_EQ(log.Count(LogType::Error), 2);
  EXPECT_EQ(Platform::lastOpenedURL(), "https://example.org/privacy");
}

// Kept at namespace scope because a plain function has no object to hold the total. It outlives a
// test, so it is reset before use.
double g_slept = 0.0;
void FakeSleep(double s) {
  g_slept += s;
}

// Time is passed in, so nothing really waits. At 50 frames per second the period is 0.02: the
// first call sets a deadline of 10.02, and the call at 10.005 sleeps 0.015 to reach it.
TEST(FramePacerTest, SleepsToTheDeadlineAndRestartsAfterAStall) {
  FramePacer p;
  g_slept = 0.0;
  EXPECT_EQ(p.Pace(50, 10.0, &FakeSleep), 0.0) << "the first frame starts the schedule";
  EXPECT_NEAR(p.Pace(50, 10.005, &FakeSleep), 0.015, 1e-9);
  // A slow frame (ends after its deadline) does not sleep; the schedule keeps its phase.
  EXPECT_EQ(p.Pace(50, 10.045, &FakeSleep), 0.0);
  EXPECT_NEAR(p.Pace(50, 10.05, &FakeSleep), 0.01, 1e-9);
  // A long stall restarts the schedule instead of racing.
  EXPECT_EQ(p.Pace(50, 12.0, &FakeSleep), 0.0);
  EXPECT_NEAR(p.nextDeadline(), 12.02, 1e-9);
  EXPECT_EQ(p.Pace(0, 12.01, &FakeSleep), 0.0) << "no target, no pacing";
  EXPECT_NEAR(g_slept, 0.025, 1e-9);
}

}  // namespace
