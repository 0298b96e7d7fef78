/*
 * Checks how the game settings are loaded, corrected, changed and written back as JSON, and which
 * player minimum belongs to an impostor count. Tests on the shared fixture work in a temporary
 * folder of their own and with a fixed device language, so neither the machine nor an earlier test
 * affects the defaults. A settings file has to be in place before Create(), because the controller
 * loads it while starting up. The fixture counts the load and save events of SaveManager, which
 * tells a silent fallback from a real write. A new run is played by shutting the engine down,
 * starting it and setting the data path again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/SystemLanguage.h"
#include "src/networking/Network.h"
#include "src/networking/RoomParameters.h"
#include "src/settings/GameSettingsController.h"
#include "src/settings/SaveManager.h"
#include "support/EngineTest.h"

namespace SaveManagement {
namespace {

namespace fs = std::filesystem;

class GameSettingsTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable string, and dir can be
    // taken from it only afterwards.
    std::string templ = (fs::temp_directory_path() / "stowaway-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir = templ;
    EngineTest::SetUp();
    Engine::Application::set_persistentDataPath(dir);
    // The default chat language follows the device, so it is pinned here. German is stored as 15,
    // the number the tests expect for a missing or unknown language.
    Engine::Platform::SetSystemLanguageOverride(Engine::SystemLanguage::German);
    // The events belong to SaveManager and not to this object, while the handlers point into the
    // fixture. They must be removed by token in TearDown, before the fixture is destroyed.
    savedToken = SaveManager::Saved.Add([this](ISavableBase*) { ++saved; });
    loadedToken = SaveManager::Loaded.Add([this](ISavableBase*) { ++loaded; });
  }
  void TearDown() override {
    SaveManager::Saved.Remove(savedToken);
    SaveManager::Loaded.Remove(loadedToken);
    Engine::Platform::ClearSystemLanguageOverride();
    EngineTest::TearDown();
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // The name is spelled out instead of asking SaveManager for it, so a changed file name makes
  // these tests fail.
  std::string FilePath() const { return (fs::path(dir) / "gameSettings.json").string(); }
  // Binary mode keeps the bytes exact for the later comparisons. The stream is a temporary and
  // closes at the end of the statement, so the file is complete on return.
  void WriteFile(const std::string& text) const { std::ofstream(FilePath(), std::ios::binary) << text; }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }
  // Adds the controller and runs one step, so that its start is finished before a test reads it.
  GameSettingsController* Create() {
    auto* go = Engine::GameObject::Create("Settings");
    auto* controller = go->AddComponent<GameSettingsController>();
    Step();
    return controller;
  }
  // The default nickname varies from Player100 to Player999, so it is matched by pattern; the
  // other defaults are fixed values.
  static void ExpectDefaults(const GameSettingsController& c) {
    EXPECT_TRUE(std::regex_match(c.Nickname(), std::regex("Player[1-9][0-9][0-9]"))) << c.Nickname();
    EXPECT_EQ(c.MaxPlayers(), 10);
    EXPECT_EQ(c.ImpostorsCount(), 1);
    EXPECT_EQ(c.ChatLanguage(), Engine::SystemLanguage::German);
  }

  std::string dir;
  Engine::LogCapture log;
  // Both counters run from SetUp on. A test that restarts the engine within one fixture has to
  // reset them itself if it wants counts for each run.
  int saved = 0;
  int loaded = 0;
  std::uint64_t savedToken = 0;
  std::uint64_t loadedToken = 0;
};

TEST_F(GameSettingsTest, FirstRunUsesDefaultsAndWritesNothing) {
  GameSettingsController* c = Create();
  ExpectDefaults(*c);
  EXPECT_EQ(static_cast<int>(c->ChatLanguage()), 15);
  EXPECT_EQ(c->MusicVolume(), 0.0f);
  // Defaults alone are not worth a file: neither event is raised and nothing is written until a
  // setting changes.
  EXPECT_FALSE(fs::exists(FilePath()));
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(Engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(GameSettingsController::Instance(), c);
  // The controller also passes the nickname on to the network layer, at the start as well as after
  // a change.
  EXPECT_EQ(Gameplay::Networking::Network::Nickname(), c->Nickname());
  EXPECT_EQ(log.Count(Engine::LogType::Error), 0);
}

TEST_F(GameSettingsTest, ChangingTheNicknameWritesTheFourKeysInOrder) {
  GameSettingsController* c = Create();
  int changed = 0;
  c->Changed.Add([&](GameSettingsController* sender) {
    EXPECT_EQ(sender, c);
    ++changed;
  });
  c->SetMusicVolume(0.5f);
  c->SetNickname("Ana");
  // The volume counts as a change and triggers a save like the nickname does, although the file
  // has no key for it.
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(saved, 2);
  EXPECT_EQ(Gameplay::Networking::Network::Nickname(), "Ana");
  // The ordered variant keeps the keys as they stand in the file; the plain json type would sort
  // them by name and hide a wrong order.
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(ReadAll(FilePath()));
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"nickname", "languageCode", "maxPlayers", "impostorsCount"}));
  EXPECT_EQ(json["nickname"], "Ana");
  EXPECT_EQ(json["languageCode"], 15);
  EXPECT_EQ(json["maxPlayers"], 10);
  EXPECT_EQ(json["impostorsCount"], 1);
  // The atomic write leaves no temporary file behind.
  EXPECT_EQ(Listing(), std::vector<std::string>{"gameSettings.json"});
}

struct FileCase {
  const char* name;
  const char* text;
  // When this is true the default settings are expected, so the nickname and the numbers after it
  // are not read and only fill the row.
  bool defaults;
  const char* nickname;
  int language, maxPlayers, impostors;
  bool errorLogged;
};

TEST_F(GameSettingsTest, LoadingFromFile) {
  const FileCase cases[] = {
      {"a full record", R"({"nickname":"Zed","languageCode":3,"maxPlayers":6,"impostorsCount":2})", false, "Zed", 3, 6,
       2, false},
      {"empty nickname is a first run", R"({"nickname":"","languageCode":3,"maxPlayers":6,"impostorsCount":2})", true,
       "", 0, 0, 0, false},
      {"null nickname is a first run", R"({"nickname":null,"languageCode":3,"maxPlayers":6,"impostorsCount":2})", true,
       "", 0, 0, 0, false},
      // The missing language and impostor count take their defaults (the device's language, one).
      {"volumes in the file are ignored", R"({"nickname":"Q","maxPlayers":8,"musicVolume":0.7})", false, "Q", 15, 8, 1,
       false},
      {"broken JSON", R"({"nickname":"Zed","languageCode":)", true, "", 0, 0, 0, true},
      {"not an object", R"([1,2,3])", true, "", 0, 0, 0, true},
      {"byte out of range", R"({"nickname":"Zed","maxPlayers":300})", true, "", 0, 0, 0, true},
      {"nickname of the wrong type", R"({"nickname":12})", true, "", 0, 0, 0, true},
  };
  for (const FileCase& fc : cases) {
    SCOPED_TRACE(fc.name);
    // Each case needs a controller that loads from scratch, so the engine is restarted and the
    // data path is set again.
    Engine::Runtime::Shutdown();
    StartEngine(0.02);
    Engine::Application::set_persistentDataPath(dir);
    // Clears what the previous case left, its .corrupt copy included. Listing() returns finished
    // names, so the removal does not disturb a running directory walk.
    for (const auto& name : Listing()) fs::remove(fs::path(dir) / name);
    WriteFile(fc.text);
    // Cleared after the restart, so only messages from loading this case are counted.
    log.Clear();
    loaded = 0;
    GameSettingsController* c = Create();
    if (fc.defaults) {
      ExpectDefaults(*c);
    } else {
      EXPECT_EQ(c->Nickname(), fc.nickname);
      EXPECT_EQ(static_cast<int>(c->ChatLanguage()), fc.language);
      EXPECT_EQ(c->MaxPlayers(), fc.maxPlayers);
      EXPECT_EQ(c->ImpostorsCount(), fc.impostors);
    }
    EXPECT_EQ(c->MusicVolume(), 0.0f);
    EXPECT_EQ(c->SfxVolume(), 0.0f);
    EXPECT_EQ(log.Count(Engine::LogType::Error, "Corrupt save file") == 1, fc.errorLogged);
    // An empty or null nickname still counts as loaded, because the JSON could be read. Only a
    // file that is refused as a whole raises no event.
    EXPECT_EQ(loaded, fc.errorLogged ? 0 : 1);
    if (fc.errorLogged) {
      // The broken file is kept beside, byte for byte, and the record is not rewritten yet.
      EXPECT_EQ(ReadAll(FilePath() + ".corrupt"), fc.text);
      EXPECT_FALSE(fs::exists(FilePath()));
      // The first change after a refused file writes a new record under the normal name and must
      // leave the kept copy untouched.
      c->SetImpostorsCount(2);
      EXPECT_TRUE(fs::exists(FilePath()));
      EXPECT_EQ(ReadAll(FilePath() + ".corrupt"), fc.text);
    }
  }
}

// A partial or hand-edited file: each field the game cannot use takes its default with a
// warning; the rest is kept and the file stays as it is until the player changes a setting.
struct BadFieldCase {
  const char* name;
  const char* text;
  int language, maxPlayers, impostors;
  // Lists just the fields that are replaced. A number that fits a byte but not the game, such as
  // 255 players, costs only that field, while 300 does not fit and makes the whole file corrupt.
  std::vector<std::string> replaced;  // keys warned about
};
// GoogleTest finds this by its name and argument type, so it has to stay in the namespace of
// BadFieldCase. Failures then show the case name instead of raw bytes.
void PrintTo(const BadFieldCase& c, std::ostream* os) {
  *os << c.name;
}

// The fixture is an ordinary one shared with the tests above, so the parameter comes in through
// the separate interface class.
class BadSettingsFields : public GameSettingsTest, public ::testing::WithParamInterface<BadFieldCase> {};

TEST_P(BadSettingsFields, TakeTheirDefaultsWithAWarning) {
  const BadFieldCase& bc = GetParam();
  WriteFile(bc.text);
  GameSettingsController* c = Create();
  EXPECT_EQ(c->Nickname(), "Zed");
  EXPECT_EQ(static_cast<int>(c->ChatLanguage()), bc.language);
  EXPECT_EQ(c->MaxPlayers(), bc.maxPlayers);
  EXPECT_EQ(c->ImpostorsCount(), bc.impostors);
  // The lookup throws for an impostor count it does not know, so a bad count from the file, such
  // as 9, must have been replaced before this call.
  EXPECT_NO_THROW(c->GetMinPlayersCount());
  // The total has to match as well as the single keys below, so a warning about a field that was
  // kept would fail here.
  EXPECT_EQ(log.Count(Engine::LogType::Warning, "Settings: "), static_cast<int>(bc.replaced.size()));
  for (const std::string& key : bc.replaced) {
    EXPECT_EQ(log.Count(Engine::LogType::Warning, "\"" + key + "\" is missing or invalid"), 1) << key;
  }
  EXPECT_EQ(log.Count(Engine::LogType::Error), 0);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(ReadAll(FilePath()), bc.text);  // not rewritten until a setting changes
  // One change writes the whole record, corrected fields included: after the NineImpostors case
  // the file holds an impostorsCount of 1 instead of 9.
  c->SetNickname("Zoe");
  nlohmann::json json = nlohmann::json::parse(ReadAll(FilePath()));
  EXPECT_EQ(json["languageCode"], bc.language);
  EXPECT_EQ(json["maxPlayers"], bc.maxPlayers);
  EXPECT_EQ(json["impostorsCount"], bc.impostors);
}

// The cases mark the accepted limits: rooms of 4 to 10 players and 1 to 3 impostors are kept,
// while 2 or 11 players and 0 or 9 impostors are replaced. The lambda at the end turns each case
// name into part of a test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSettingsFields,
    ::testing::Values(
        BadFieldCase{"NoImpostors",
                     R"({"nickname":"Zed","languageCode":3,"maxPlayers":6,"impostorsCount":0})",
                     3,
                     6,
                     1,
                     {"impostorsCount"}},
        BadFieldCase{"NineImpostors",
                     R"({"nickname":"Zed","languageCode":3,"maxPlayers":6,"impostorsCount":9})",
                     3,
                     6,
                     1,
                     {"impostorsCount"}},
        BadFieldCase{"TwoHundredFiftyFivePlayers",
                     R"({"nickname":"Zed","languageCode":3,"maxPlayers":255,"impostorsCount":2})",
                     3,
                     10,
                     2,
                     {"maxPlayers"}},
        BadFieldCase{"RoomBelowTheOfferedSizes",
                     R"({"nickname":"Zed","languageCode":3,"maxPlayers":2,"impostorsCount":1})",
                     3,
                     10,
                     1,
                     {"maxPlayers"}},
        BadFieldCase{"RoomAboveTheOfferedSizes",
                     R"({"nickname":"Zed","languageCode":3,"maxPlayers":11,"impostorsCount":1})",
                     3,
                     10,
                     1,
                     {"maxPlayers"}},
        BadFieldCase{"UnknownLanguage",
                     R"({"nickname":"Zed","languageCode":200,"maxPlayers":6,"impostorsCount":2})",
                     15,
                     6,
                     2,
                     {"languageCode"}},
        BadFieldCase{
            "OnlyTheNickname", R"({"nickname":"Zed"})", 15, 10, 1, {"languageCode", "maxPlayers", "impostorsCount"}},
        BadFieldCase{"NullFields",
                     R"({"nickname":"Zed","languageCode":null,"maxPlayers":null,"impostorsCount":null})",
                     15,
                     10,
                     1,
                     {"languageCode", "maxPlayers", "impostorsCount"}},
        BadFieldCase{
            "EdgesAreKept", R"({"nickname":"Zed","languageCode":42,"maxPlayers":4,"impostorsCount":1})", 42, 4, 1, {}},
        BadFieldCase{"LargestRoomWithMostImpostorsIsKept",
                     R"({"nickname":"Zed","languageCode":0,"maxPlayers":10,"impostorsCount":3})",
                     0,
                     10,
                     3,
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSettingsTest, ASavedRecordLoadsBackInANewRun) {
  GameSettingsController* c = Create();
  c->SetNickname("Mira");
  c->SetChatLanguage(Engine::SystemLanguage::Spanish);
  c->SetMaxPlayers(7);
  c->SetImpostorsCount(2);
  c->SetSfxVolume(0.3f);
  // There is no explicit save before the shutdown, so the values must already have been written by
  // the setters.
  Engine::Runtime::Shutdown();
  StartEngine(0.02);
  Engine::Application::set_persistentDataPath(dir);
  GameSettingsController* d = Create();
  EXPECT_EQ(d->Nickname(), "Mira");
  EXPECT_EQ(d->ChatLanguage(), Engine::SystemLanguage::Spanish);
  EXPECT_EQ(d->MaxPlayers(), 7);
  EXPECT_EQ(d->ImpostorsCount(), 2);
  // The volume of 0.3 is not part of the record, so a new run starts at zero again.
  EXPECT_EQ(d->SfxVolume(), 0.0f);
}

TEST_F(GameSettingsTest, LongNicknamesAreCutAtACharacterBoundary) {
  GameSettingsController* c = Create();
  // The first two-byte character would take bytes 32 and 33. Cutting at 32 bytes would leave half
  // of it, so the whole character is dropped and 31 letters remain.
  std::string name(31, 'a');
  name += "\xC3\xA9\xC3\xA9";  // two two-byte characters across the limit
  c->SetNickname(name);
  EXPECT_EQ(c->Nickname(), std::string(31, 'a'));
}

TEST_F(GameSettingsTest, MinPlayersCoverEveryImpostorCountTheRoomAllows) {
  GameSettingsController* c = Create();
  Gameplay::Networking::ImpostersCountParameter impostors;
  int previous = 0;
  // The range comes from the room's own parameter, so allowing more impostors there without a
  // matching minimum makes this test fail.
  for (int count = impostors.MinValue(); count <= impostors.MaxValue(); ++count) {
    int minPlayers = c->GetMinPlayersCount(count);
    // Two impostors, for example, need at least five players, which leaves three others against
    // them.
    EXPECT_GT(minPlayers, 2 * count) << count;  // impostors must start outnumbered
    EXPECT_GT(minPlayers, previous) << count;
    // A minimum above the default room size could not be reached in a default room, and the match
    // would never start.
    EXPECT_LE(minPlayers, GameSettingsController::kDefaultMaxPlayers) << count;
    previous = minPlayers;
  }
  // Without an argument the current setting is used, which is one impostor in a fresh run.
  EXPECT_EQ(c->GetMinPlayersCount(), c->GetMinPlayersCount(1));
  EXPECT_THROW(c->GetMinPlayersCount(impostors.MaxValue() + 1), std::invalid_argument);
  EXPECT_THROW(c->GetMinPlayersCount(0), std::invalid_argument);
}

TEST_F(GameSettingsTest, ASecondControllerDestroysItself) {
  GameSettingsController* first = Create();
  auto* secondObject = Engine::GameObject::Create("Settings 2");
  secondObject->AddComponent<GameSettingsController>();
  // The steps let the second controller start, notice the first one and be removed. The search
  // below includes inactive objects, so one that was merely switched off would still be counted.
  Step(2);
  EXPECT_EQ(GameSettingsController::Instance(), first);
  EXPECT_EQ(Engine::FindObjectsOfType<GameSettingsController>(true).size(), 1u);
}

// Runs without the fixture because it only builds paths and touches no file. A slash may come from
// the folder, from the name or from neither, and the result has exactly one between them.
TEST(SaveManagerPath, OneSlashBetweenFolderAndName) {
  Engine::Application::set_persistentDataPath("/tmp/x");
  EXPECT_EQ(SaveManager::FilePath("gameSettings"), "/tmp/x/gameSettings.json");
  EXPECT_EQ(SaveManager::FilePath("/gameSettings"), "/tmp/x/gameSettings.json");
  Engine::Application::set_persistentDataPath("/tmp/x/");
  EXPECT_EQ(SaveManager::FilePath("a"), "/tmp/x/a.json");
  // The data path is shared by the whole process, so it is cleared for the tests that follow.
  Engine::Application::set_persistentDataPath("");
}

}  // namespace
}  // namespace SaveManagement
