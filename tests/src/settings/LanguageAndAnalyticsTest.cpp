// The language codes rooms are tagged with, and the consent-gated local analytics log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/storage/DataPath.h"
#include "engine/storage/Prefs.h"
#include "src/settings/Analytics.h"
#include "src/settings/LanguageHelper.h"
#include "support/EngineTest.h"

namespace SaveManagement {
namespace {

namespace fs = std::filesystem;
using Engine::SystemLanguage;

// Covers the language helper's lookup from a system language to its code and display name, and an
// analytics log that writes to a file only after consent and a start. The lookup needs no fixture
// and runs over a table of languages. The log tests share a fixture that points storage at a new
// temporary directory and resets the log's static state before and after each test. They change
// the consent value, call Start and Report in different orders, then judge the outcome from return
// values and from the file on disk.
TEST(LanguageHelperTest, CodesFollowTheTableAndTheChineseVariantsHaveNone) {
  struct Case {
    SystemLanguage language;
    const char* code;  // null: no code
  };
  for (const Case& c :
       {Case{SystemLanguage::Afrikaans, "AF"}, Case{SystemLanguage::Belarusian, "BY"},
        Case{SystemLanguage::English, "EN"}, Case{SystemLanguage::Hebrew, "IW"}, Case{SystemLanguage::Indonesian, "IN"},
        Case{SystemLanguage::SerboCroatian, "SH"}, Case{SystemLanguage::Vietnamese, "VI"},
        Case{SystemLanguage::Unknown, "OTHER"}, Case{SystemLanguage::ChineseSimplified, nullptr},
        Case{SystemLanguage::ChineseTraditional, nullptr}, Case{static_cast<SystemLanguage>(99), nullptr},
        Case{static_cast<SystemLanguage>(-1), nullptr}}) {
    // Filled beforehand so that a failed lookup has to clear it: for ChineseSimplified the result
    // must be false and an empty string, and a leftover "stale" would fail.
    std::string code = "stale";
    const bool found = LanguageHelper::TryGet2LetterISOCode(c.language, code);
    EXPECT_EQ(found, c.code != nullptr) << static_cast<int>(c.language);
    EXPECT_EQ(code, c.code != nullptr ? c.code : "") << static_cast<int>(c.language);
  }
  EXPECT_EQ(LanguageHelper::DisplayName(SystemLanguage::Unknown), "Other");
  EXPECT_EQ(LanguageHelper::DisplayName(SystemLanguage::German), "German");
}

class AnalyticsTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the template has to live in a writable
    // string.
    std::string templ = (fs::temp_directory_path() / "stowaway-analytics-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir = templ;
    EngineTest::SetUp();
    Engine::Storage::SetDataDirectory(dir);
    Engine::Application::set_persistentDataPath(dir);
    // Reloaded only after the directory has been switched, so that a consent value held in memory
    // from an earlier test does not leak into this one.
    Engine::Prefs::Reload();
    Analytics::AnalyticsLog::ResetForTests();
  }
  void TearDown() override {
    Analytics::AnalyticsLog::ResetForTests();
    EngineTest::TearDown();
    Engine::Storage::SetDataDirectory("");
    // With an error_code, remove_all reports a failure instead of throwing, so a failed cleanup
    // cannot break the teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Reads the file afresh on each call; a file that cannot be opened counts as 0 lines.
  int Lines() const {
    std::ifstream in(Analytics::AnalyticsLog::FilePath());
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  }
  std::string dir;
};

TEST_F(AnalyticsTest, NothingIsWrittenBeforeConsentAndAStart) {
  EXPECT_FALSE(Analytics::AnalyticsLog::Report("play"));
  Engine::GameObject* starter = Engine::GameObject::CreateInactive("starter");
  starter->AddComponent<Analytics::AnalyticsStarter>();
  starter->SetActive(true);  // no consent yet: refused
  EXPECT_FALSE(Analytics::AnalyticsLog::Started());
  EXPECT_FALSE(fs::exists(Analytics::AnalyticsLog::FilePath()));

  Engine::Prefs::SetInt(Analytics::kConsentKey, 1);
  EXPECT_FALSE(Analytics::AnalyticsLog::Report("play")) << "consent alone does not start the log";
  Analytics::AnalyticsLog::Start("session");
  // A second Start must add no line: one app_start and one play make the 2 expected below, a
  // repeated start would make 3.
  Analytics::AnalyticsLog::Start("session");  // once per stream
  // The byte 0xff never occurs in valid UTF-8, yet the report has to succeed and still take up a
  // single line.
  EXPECT_TRUE(Analytics::AnalyticsLog::Report("play", std::string("bad \xff utf-8")));
  EXPECT_EQ(Lines(), 2) << "app_start and play";
}

TEST_F(AnalyticsTest, TheLogStopsGrowingAtItsBound) {
  Engine::Prefs::SetInt(Analytics::kConsentKey, 1);
  Analytics::AnalyticsLog::Start("session");
  {
    // Appends after the start line, which leaves the file above the limit. The enclosing block
    // closes the stream, so the bytes are on disk before Report is called.
    std::ofstream fill(Analytics::AnalyticsLog::FilePath(), std::ios::app);
    fill << std::string(Analytics::AnalyticsLog::kMaxFileBytes, 'x');
  }
  EXPECT_FALSE(Analytics::AnalyticsLog::Report("play"));
  // The extra 200 bytes leave room for the start line that was there before the filler.
  EXPECT_LE(fs::file_size(Analytics::AnalyticsLog::FilePath()), Analytics::AnalyticsLog::kMaxFileBytes + 200);
}

}  // namespace
}  // namespace SaveManagement
