// The start-up scene: its loading screen waits for the consent window on a first launch only,
// and the consent (stored as "GDPRAccepted") starts the local analytics.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/menu/FrontDoor.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/storage/DataPath.h"
#include "engine/storage/Prefs.h"
#include "src/menu/GDPRWindow.h"
#include "src/menu/LoadingScene.h"
#include "src/settings/Analytics.h"
#include "support/EngineTest.h"

namespace UI::Menu {
namespace {

namespace fs = std::filesystem;

// Launches the start-up scene on a temporary data folder and follows it until the Menu scene
// loads, which a stub records in a flag. SetUp makes the folder and calls Launch; Relaunch shuts
// the engine down and launches again on the same folder, so a stored consent carries over. The
// tests move time with Step, 0.02 s a frame, then read the flag, the lockers and the analytics
// file. TearDown deletes the folder last, after the engine has let go of it.
class StartupTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "stowaway-startup-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so the template has to be a writable string,
    // and dir is taken only afterwards.
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir = templ;
    Launch();
  }
  void TearDown() override {
    Analytics::AnalyticsLog::ResetForTests();
    EngineTest::TearDown();
    Engine::Storage::SetDataDirectory("");
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(dir, ec);
  }
  // One run of the application on the same data folder: engine, prefs, start-up scene.
  void Launch() {
    Analytics::AnalyticsLog::ResetForTests();
    StartEngine(0.02);
    Engine::Storage::SetDataDirectory(dir);
    Engine::Application::set_persistentDataPath(dir);
    Engine::Prefs::Reload();
    // Cleared on each launch, so after Relaunch a true value can only come from the new run.
    menuBuilt = false;
    Engine::SceneManager::Register("Menu", [this](Engine::Scene) { menuBuilt = true; });
    Content::RegisterStartupScene();
    Engine::SceneManager::LoadScene(Content::kStartupSceneName);
    Step();  // the start-up scene is built at the end of this frame
  }
  void Relaunch() {
    // Saved before Shutdown because Launch reloads the prefs from the folder.
    Engine::Prefs::Save();
    Engine::Runtime::Shutdown();
    Launch();
  }
  static GDPRWindow* Consent() { return Engine::FindObjectOfType<GDPRWindow>(true); }
  static Engine::GameObject* Window() { return Consent() != nullptr ? Consent()->window.get() : nullptr; }
  int AnalyticsLines() const {
    std::ifstream in(Analytics::AnalyticsLog::FilePath());
    int lines = 0;
    // A missing file fails the first getline, so it counts as 0 lines.
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  }

  std::string dir;
  bool menuBuilt = false;
};

TEST_F(StartupTest, AFirstLaunchWaitsForConsentThenLoadsTheMenuAboutAFifthOfASecondTwiceLater) {
  ASSERT_NE(Consent(), nullptr);
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->activeInHierarchy()) << "the consent window shows on a first launch";
  Step(300);  // six seconds
  EXPECT_FALSE(menuBuilt) << "nothing loads before consent";
  EXPECT_FALSE(Analytics::AnalyticsLog::Started()) << "no analytics before consent";
  EXPECT_FALSE(fs::exists(Analytics::AnalyticsLog::FilePath()));

  // Opened before Accept so that it also catches messages logged during that call.
  Engine::LogCapture log;
  Consent()->Accept();
  EXPECT_FALSE(Window()->activeSelf());
  EXPECT_EQ(Engine::Prefs::GetInt(Analytics::kConsentKey), 1);
  EXPECT_TRUE(fs::exists(Engine::Prefs::FilePath())) << "stored at once, not only at quit";
  int frames = 0;
  while (!menuBuilt && frames < 100) {
    Step();
    ++frames;
  }
  EXPECT_TRUE(menuBuilt);
  // At 0.02 s a frame each 0.2 s wait takes 10 frames, about 20 together; the bounds leave a
  // little room for rounding and the starters.
  EXPECT_GE(frames, 19) << "0.2 s, the starters, 0.2 s more";
  EXPECT_LE(frames, 23);
  EXPECT_TRUE(Analytics::AnalyticsLog::Started());
  EXPECT_EQ(log.Count(Engine::LogType::Message, "Analytics started: "), 3);
  EXPECT_EQ(AnalyticsLines(), 3) << "one app_start per stream";
}

TEST_F(StartupTest, AcceptingTwiceAsksNothingMore) {
  Consent()->Accept();
  // No frame runs between the two calls, so a second start would show up as extra lines beyond the
  // 3.
  Consent()->Accept();
  Step(30);
  EXPECT_TRUE(menuBuilt);
  EXPECT_EQ(AnalyticsLines(), 3);
}

TEST_F(StartupTest, LaterLaunchesShowNoWindowAndLoadTheMenuAtOnce) {
  Consent()->Accept();
  Step(30);
  ASSERT_TRUE(menuBuilt);
  Relaunch();
  ASSERT_NE(Consent(), nullptr);
  EXPECT_FALSE(Window()->activeInHierarchy());
  // Three frames are 0.06 s, far short of 0.4 s, so a consent delay would still be holding the
  // menu back here.
  Step(3);
  EXPECT_TRUE(menuBuilt) << "one frame, not the consent's 0.4 s";
  EXPECT_TRUE(Analytics::AnalyticsLog::Started());
}

TEST_F(StartupTest, TheLoadingScreenWaitsForEveryLockerAndIgnoresADestroyedOne) {
  Consent()->Accept();  // the consent window's own hold goes after 0.4 s
  LoadingScene* loading = LoadingScene::Find();
  ASSERT_NE(loading, nullptr);
  Engine::GameObject* other = Engine::GameObject::Create("other holder");
  loading->AddLocker(other);
  loading->AddLocker(other);  // ignored: already there
  // 60 frames are 1.2 s, well past the consent window's hold, so only the other holder can be
  // left.
  Step(60);
  EXPECT_FALSE(menuBuilt) << "another holder still holds it";
  EXPECT_EQ(loading->LockerCount(), 1u);
  Engine::Object::Destroy(other);  // gone without letting go
  Step(3);
  EXPECT_TRUE(menuBuilt);
}

}  // namespace
}  // namespace UI::Menu
