// The main menu's screens as built for the "Menu" scene, driven without a network: the tab bar,
// the settings tabs, the language picker, the host's counters, the nickname, the friends' page,
// the volume sliders and the lobby's room code.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "content/menu/FrontDoor.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Services.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/storage/DataPath.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "src/menu/CounterUI.h"
#include "src/menu/HostPanel.h"
#include "src/menu/LanguagesDropdown.h"
#include "src/menu/MenuTabsManager.h"
#include "src/menu/NicknameInputField.h"
#include "src/menu/RoomCodeUI.h"
#include "src/menu/RoomEntryStatus.h"
#include "src/menu/SettingsPanel.h"
#include "src/menu/VolumeSlider.h"
#include "src/settings/GameSettingsController.h"
#include "support/EngineTest.h"

namespace UI::Menu {
namespace {

namespace fs = std::filesystem;
using SaveManagement::GameSettingsController;

// Builds the real menu screens in a scene of their own, with a temporary data directory and fixed
// screen size and language. Saved settings from the machine or from another test therefore cannot
// change what the screens show.
class MenuScreensTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    // mkdtemp needs the six X's at the end and writes the chosen name over them in place, which is
    // why it gets the string's own buffer and the path is copied to dir only afterwards.
    std::string templ = (fs::temp_directory_path() / "stowaway-menu-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir = templ;
    EngineTest::SetUp();
    Engine::Screen::Reset(1080, 1920);
    // The directory must be set before the settings controller is created, since the settings are
    // kept in a file there.
    Engine::Storage::SetDataDirectory(dir);
    Engine::Application::set_persistentDataPath(dir);
    // Without a fixed language the picker's first choice would depend on the machine running the
    // test.
    Engine::Platform::SetSystemLanguageOverride(Engine::SystemLanguage::English);
    Engine::Platform::ResetServices();
    // Created ahead of the menu scene so that the screens have settings to show when they are
    // built.
    settings = Engine::GameObject::Create("GameSettings")->AddComponent<GameSettingsController>();
    ASSERT_NE(settings, nullptr);
    Engine::SceneManager::Register("MenuTest", [](Engine::Scene) { Content::BuildMenuScreens(); });
    Engine::SceneManager::LoadScene("MenuTest");
    Step(2);
    tabs = MenuTabsManager::Instance();
    ASSERT_NE(tabs, nullptr);
  }
  // The engine is shut down while the directory still exists, and the files are deleted last. The
  // error code keeps a failed deletion from throwing out of the teardown.
  void TearDown() override {
    Engine::Platform::ClearSystemLanguageOverride();
    EngineTest::TearDown();
    Engine::Storage::SetDataDirectory("");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  template <class T>
  static T* Find() {
    // Passing true includes inactive objects, which is needed because only one menu page is active
    // at a time.
    return Engine::FindObjectOfType<T>(true);
  }
  // Walks all transforms, inactive ones too, and returns the first object with that name, or null
  // when there is none.
  static Engine::GameObject* Named(const std::string& name) {
    for (auto* t : Engine::FindObjectsOfType<Engine::Transform>(true))
      if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
  }
  static RoomEntryStatus* Status() { return Find<RoomEntryStatus>(); }

  std::string dir;
  GameSettingsController* settings = nullptr;
  MenuTabsManager* tabs = nullptr;
};

TEST_F(MenuScreensTest, TheTabBarStartsOnThePlayPageAndShowsOnePageAtATime) {
  // Pages are counted from 0: settings, play, friends.
  EXPECT_EQ(tabs->currentPage(), 1);
  EXPECT_TRUE(Named("PlayPage")->activeSelf());
  EXPECT_FALSE(Named("SettingsPage")->activeSelf());
  EXPECT_FALSE(Named("FriendsPage")->activeSelf());
  Step(10);
  // The slider stands at the page number plus one: 2.0 for page 1 and 3.0 for page 2.
  EXPECT_FLOAT_EQ(tabs->mainButtonsSlider->value(), 2.0f);
  EXPECT_NEAR(tabs->mainButtons[1]->localScale().x, 1.3f, 1e-4f);

  tabs->SelectPage(1);  // the current page: nothing moves
  EXPECT_NEAR(tabs->mainButtons[1]->localScale().x, 1.3f, 1e-4f);
  tabs->SelectPage(2);
  // The buttons change size over several frames, so the scales are read only after ten steps. The
  // page itself is already switched by then.
  Step(10);
  EXPECT_TRUE(Named("FriendsPage")->activeSelf());
  EXPECT_FALSE(Named("PlayPage")->activeSelf());
  EXPECT_FLOAT_EQ(tabs->mainButtonsSlider->value(), 3.0f);
  EXPECT_NEAR(tabs->mainButtons[1]->localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(tabs->mainButtons[2]->localScale().x, 1.3f, 1e-4f);
}

TEST_F(MenuScreensTest, ReopeningTheSettingsStartsOnTheFirstTab) {
  tabs->SelectPage(0);
  Step();
  auto* panel = Find<UI::SettingsPanel>();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->tabs.size(), 3u);
  EXPECT_TRUE(panel->tabs[0]->activeSelf());
  EXPECT_FALSE(panel->tabsButtons[0]->activeSelf()) << "the chosen tab's button gives way to its title";
  // Moves away from the first tab, as otherwise the reset on reopening could not be told from
  // nothing having happened.
  panel->SelectTab(2);
  EXPECT_TRUE(panel->tabs[2]->activeSelf());
  EXPECT_FALSE(panel->tabs[0]->activeSelf());
  EXPECT_TRUE(panel->tabsButtons[0]->activeSelf());
  // Leaving and returning happen within one frame, so the reset has to come from opening the page
  // and not from time spent away.
  tabs->SelectPage(1);
  tabs->SelectPage(0);
  Step();
  EXPECT_TRUE(panel->tabs[0]->activeSelf());
  EXPECT_FALSE(panel->tabs[2]->activeSelf());
}

TEST_F(MenuScreensTest, TheLanguagePickerMarksTheDeviceLanguageAndSetsAnother) {
  tabs->SelectPage(0);
  Step();
  // The picker sits on the second settings tab, which is opened first so that the picker is awake
  // when it is used.
  Find<UI::SettingsPanel>()->SelectTab(1);
  Step();
  auto* picker = Find<LanguagesDropdown>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->ButtonCount(), 41u) << "every language with a code; the Chinese variants have none";
  EXPECT_EQ(picker->previewText->text(), "EN");
  EXPECT_EQ(picker->ActiveButton(), picker->ButtonOf(Engine::SystemLanguage::English));

  auto* opener = Find<OpenLanguagesDropdownButton>();
  ASSERT_NE(opener, nullptr);
  opener->OnClick();
  // The list opens by growing from scale 0 to 1 and closes the same way back, so both directions
  // get ten steps to finish.
  Step(10);
  EXPECT_TRUE(opener->isOpen());
  EXPECT_NEAR(opener->list->localScale().x, 1.0f, 1e-4f);
  // One press has three effects that are checked below: the setting changes, the preview shows the
  // new code and the list closes.
  picker->ButtonOf(Engine::SystemLanguage::German)->Press();
  Step(10);
  EXPECT_EQ(settings->ChatLanguage(), Engine::SystemLanguage::German);
  EXPECT_EQ(picker->previewText->text(), "DE");
  EXPECT_FALSE(opener->isOpen()) << "a choice closes the list";
  EXPECT_NEAR(opener->list->localScale().x, 0.0f, 1e-4f);

  settings->SetChatLanguage(Engine::SystemLanguage::ChineseSimplified);  // no button: unchanged
  EXPECT_EQ(picker->previewText->text(), "DE");
}

TEST_F(MenuScreensTest, RaisingTheImpostorsRaisesThePlayerLimitToItsMinimum) {
  auto* impostors = Find<ImpostorsCountUI>();
  auto* players = Find<MaxPlayersUI>();
  ASSERT_NE(impostors, nullptr);
  ASSERT_NE(players, nullptr);
  EXPECT_EQ(impostors->Value(), 1);
  EXPECT_EQ(players->Value(), 10);
  // The limit is lowered to 5 first, because the starting value of 10 already satisfies two
  // impostors and would hide the adjustment.
  players->OnCounterClick(5);
  EXPECT_EQ(settings->MaxPlayers(), 5);
  impostors->OnCounterClick(2);  // needs 7 players
  EXPECT_EQ(settings->ImpostorsCount(), 2);
  // Both the displayed value and the stored setting are checked, as the counter has to follow a
  // change that came from the other counter.
  EXPECT_EQ(players->Value(), 7);
  EXPECT_EQ(settings->MaxPlayers(), 7);
  // With a minimum of 7 the buttons 4 to 6 are locked and 7 to 10 stay usable.
  for (int v = 4; v <= 10; ++v) EXPECT_EQ(players->CounterOf(v)->button->interactable(), v >= 7) << v;
  EXPECT_TRUE(players->CounterOf(7)->selected->activeSelf());
  EXPECT_FALSE(players->CounterOf(8)->selected->activeSelf());
  // The call goes straight to the handler, past the locked button, so the clamp is tested by
  // itself: asking for 4 gives 7.
  players->OnCounterClick(4);  // below the minimum: clamped
  EXPECT_EQ(settings->MaxPlayers(), 7);
  impostors->OnCounterClick(1);
  for (int v = 4; v <= 10; ++v) EXPECT_TRUE(players->CounterOf(v)->button->interactable()) << v;
  EXPECT_EQ(players->Value(), 7) << "lowering the impostors keeps the chosen limit";
}

TEST_F(MenuScreensTest, TheNicknameFieldShowsAndSavesTheNameButNotABlankOne) {
  // The play page's field (the profile tab has another, asleep until its tab shows).
  NicknameInputField* nickname = nullptr;
  // The name of the field's object tells the two nickname inputs apart.
  for (auto* candidate : Engine::FindObjectsOfType<NicknameInputField>(true))
    if (candidate->field->gameObject()->name() == "NicknameInput") nickname = candidate;
  ASSERT_NE(nickname, nullptr);
  Engine::InputField* field = nickname->field.get();
  EXPECT_EQ(field->text(), settings->Nickname());
  // Changing the text is enough to save. The setting and the file are checked with no step and
  // without ending the edit.
  field->set_text("Nova");
  EXPECT_EQ(settings->Nickname(), "Nova");
  EXPECT_TRUE(fs::exists(fs::path(dir) / "gameSettings.json"));
  // A blank text is not saved but may stay in the field while the player is typing; ending the
  // edit puts the last saved name back.
  field->set_text("   ");
  EXPECT_EQ(settings->Nickname(), "Nova");
  field->onEndEdit.Invoke(field->text());
  EXPECT_EQ(field->text(), "Nova");
}

TEST_F(MenuScreensTest, TheFriendsPageTakesACodeFromTheClipboardAndShowsWhyATypedOneIsRefused) {
  // The clipboard is filled before the page opens, since opening it is what fetches the code.
  // Spaces are dropped and letters put in capitals, so the field gets ABCD23.
  Engine::Clipboard::Set("  ab cd 23 ");
  tabs->SelectPage(2);
  Step();
  auto* friends = Find<FriendsPanel>();
  ASSERT_NE(friends, nullptr);
  EXPECT_EQ(friends->codeInput->text(), "ABCD23");

  Engine::LogCapture log;
  // Six characters long, so it is the 1 that causes the refusal, and the message has to name it.
  friends->codeInput->set_text("QWERT1");
  EXPECT_FALSE(friends->OnJoinClick());
  EXPECT_NE(Status()->shown().find("no 1"), std::string::npos) << Status()->shown();
  // The stored message and the text on screen must agree.
  EXPECT_EQ(Status()->text->text(), Status()->shown());
  EXPECT_EQ(log.Count(Engine::LogType::Message, "Menu message: Room codes have no 1"), 1);

  // This code passes the format check and so gets as far as the connection check. Both attempts
  // return false, and only the message tells the two reasons apart.
  friends->codeInput->set_text("abcd23");
  EXPECT_FALSE(friends->OnJoinClick()) << "a good code, but no server";
  EXPECT_EQ(friends->codeInput->text(), "ABCD23") << "the field shows the cleaned code";
  EXPECT_EQ(Status()->shown(), "Not connected to the server yet");
}

TEST_F(MenuScreensTest, PlayWaitsWithATurningCircleWhileOffline) {
  auto* play = Find<PlayButton>();
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play->waiting());
  EXPECT_FALSE(play->button->interactable());
  EXPECT_TRUE(play->loadingCircle->gameObject()->activeSelf());
  EXPECT_FALSE(play->playIcon->activeSelf());
  // Only a change of angle is required, so the test does not depend on the speed or direction of
  // the turn.
  const float before = play->loadingCircle->localEulerAngles().z;
  Step(10);
  EXPECT_NE(play->loadingCircle->localEulerAngles().z, before);
}

TEST_F(MenuScreensTest, TheServerUnreachableMessageShowsAfterAWhileOffline) {
  // One step is 0.02 seconds, so the division gives the number of steps in the waiting time. The
  // five extra ones cover rounding and the frame in which the message is set.
  Step(static_cast<int>(RoomEntryStatus::kUnreachableSeconds / 0.02f) + 5);
  EXPECT_EQ(Status()->shown(), "Cannot reach the server. Trying again...");
}

TEST_F(MenuScreensTest, VolumeSlidersWriteDecibelsTheMixerTakesUnchanged) {
  // Decibels are 20 times the base-10 logarithm of the level, so 1.0 gives 0 and 0.5 gives about
  // -6.02. At level 0 the logarithm has no finite value, and the silent floor is used instead.
  EXPECT_FLOAT_EQ(VolumeSlider::ToDecibels(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(VolumeSlider::ToDecibels(0.0f), VolumeSlider::kSilentDb);
  EXPECT_NEAR(VolumeSlider::ToDecibels(0.5f), -6.0206f, 1e-3f);
  EXPECT_FLOAT_EQ(VolumeSlider::ToLevel(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(VolumeSlider::ToLevel(-80.0f), 0.0f);
  // A value that is not a number reads as silence, which keeps it from reaching the slider.
  EXPECT_FLOAT_EQ(VolumeSlider::ToLevel(std::nanf("")), 0.0f);
  tabs->SelectPage(0);
  Step();
  VolumeSlider* music = nullptr;
  VolumeSlider* effects = nullptr;
  // The condition chooses which pointer is assigned. Any channel other than music lands in
  // effects.
  for (auto* slider : Engine::FindObjectsOfType<VolumeSlider>(true))
    (slider->channel == VolumeSlider::Channel::Music ? music : effects) = slider;
  ASSERT_NE(music, nullptr);
  ASSERT_NE(effects, nullptr);
  // The slider rounds 10.2 to 10, and 10 of 20 steps is a level of 0.5, or about -6.02 decibels.
  music->slider->set_value(10.2f);  // whole steps of a twentieth: ten is half way
  EXPECT_NEAR(settings->MusicVolume(), -6.0206f, 1e-3f);
  effects->slider->set_value(0.0f);
  EXPECT_FLOAT_EQ(settings->SfxVolume(), VolumeSlider::kSilentDb);
  // The opposite direction: setting 0 decibels is full level, so the slider must move to its last
  // step.
  settings->SetMusicVolume(0.0f);
  EXPECT_FLOAT_EQ(music->slider->value(), static_cast<float>(VolumeSlider::kSteps)) << "the slider follows the setting";
}

// Loads the room code panel alone, without a room or a network. The tests supply the code and call
// the pointer handlers themselves.
class RoomCodeTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Platform::ResetServices();
    Engine::SceneManager::Register("RoomCodeTest", [](Engine::Scene) { Content::BuildRoomCodePanel(); });
    Engine::SceneManager::LoadScene("RoomCodeTest");
    Step();
    ui = Engine::FindObjectOfType<UI::Lobby::RoomCodeUI>(true);
    ASSERT_NE(ui, nullptr);
  }
  UI::Lobby::RoomCodeUI* ui = nullptr;
  Engine::PointerEventData e;
};

TEST_F(RoomCodeTest, AClickCopiesAndALongPressSharesAfterHalfASecond) {
  // Outside a room there is no code: neither copying nor sharing does anything.
  Engine::Clipboard::Set("before");
  // The old clipboard text must survive, so a missing code may not be copied as an empty one.
  ui->OnPointerClick(e);
  EXPECT_EQ(Engine::Clipboard::Get(), "before");

  Engine::LogCapture log;
  // With a code (as in a room): a short press and release copies without sharing.
  ui->SetCode("ABCD23");
  // Down, up and click follow in the order of a real tap. After 0.2 seconds the hold is still too
  // short to share.
  ui->OnPointerDown(e);
  Step(10);  // 0.2 s
  ui->OnPointerUp(e);
  ui->OnPointerClick(e);
  EXPECT_EQ(ui->notice->text(), "Copied");
  Step(80);  // 1.6 s
  EXPECT_EQ(Engine::Clipboard::Get(), "ABCD23");
  EXPECT_EQ(log.Count(Engine::LogType::Message, "Copied to clipboard"), 1);
  EXPECT_EQ(log.Count(Engine::LogType::Message, "Share started"), 0);
  EXPECT_EQ(ui->notice->text(), "Tap to copy, hold to share") << "the notice goes after a while";

  // 24 steps end at 0.48 seconds, just under the half second, and three more reach 0.54. The two
  // checks therefore enclose the moment of sharing.
  ui->OnPointerDown(e);
  Step(24);  // 0.48 s
  EXPECT_EQ(log.Count(Engine::LogType::Message, "Share started"), 0);
  Step(3);
  EXPECT_EQ(log.Count(Engine::LogType::Message, "Share started"), 1);
  EXPECT_EQ(Engine::Platform::lastNotice(), "Room code: copied to clipboard");

  // A new press starts a new hold even though the previous one was never released with an up
  // event.
  ui->OnPointerDown(e);
  Step(10);
  ui->OnPointerExit(e);  // leaving the control stops the hold
  // Together with the ten steps before the exit this makes 0.8 seconds, well past the half second.
  // The count must stay at the one share from the previous hold.
  Step(30);
  EXPECT_EQ(log.Count(Engine::LogType::Message, "Share started"), 1);
}

}  // namespace
}  // namespace UI::Menu
