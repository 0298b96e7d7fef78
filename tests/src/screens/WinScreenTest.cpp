// The win screen and the task bar: the winning side's name and the winners posed on stands for
// each winner, held back by lockers (an open vote screen) with only the first result kept, the
// background effect in real time, the buttons (disconnected, play again, leave), and the task
// bar's animation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/characters/CharacterTemplates.h"
#include "content/screens/MatchScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/characters/Character.h"
#include "src/characters/ImposterAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/match/GameCycle.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkSession.h"
#include "src/screens/TasksProgressBar.h"
#include "src/screens/WinButtons.h"
#include "src/screens/WinCrewRenderer.h"
#include "src/screens/WinPanel.h"
#include "support/EngineTest.h"

namespace ScreensTests {
namespace {

using Engine::Vector3;
using Gameplay::GameCycle;
using Gameplay::GameWinType;
using GameWorld::Characters::Character;
using UI::Game::WinCrewRenderer;
using UI::Game::WinPanel;

// Every test starts with the panel already built and one frame run, on a 1280 by 720 screen. The
// tests then raise events by hand and check the panel straight away, stepping frames only where
// something needs time to happen.
class WinScreenTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Screen::Reset(1280, 720);
    session = std::make_unique<Gameplay::Networking::NetworkSession>(false);
    Engine::SceneManager::Register("Elsewhere", [](Engine::Scene) {});
    panel = Content::EnsureWinPanel();
    ASSERT_NE(panel, nullptr);
    Step();
  }
  // The order matters: Spawn hands *session to the NetworkObject components, so the session is
  // released only after the base teardown has dealt with the engine's objects.
  void TearDown() override {
    EngineTest::TearDown();
    session.reset();
  }

  // A networked copy owned by `owner`, an impostor when asked.
  Character* Spawn(int owner, bool impostor) {
    // The copy stays inactive until its position and NetworkObject are in place, so whatever runs
    // on activation finds both. The view id is 1000 plus the owner, so owner 3 gets 1003 and ids
    // stay distinct as long as each owner is spawned once. Only owner 1 counts as the local
    // player's.
    Character* character = GameWorld::Characters::CharacterTemplate().InstantiateInactiveT();
    character->transform()->set_position(Vector3(static_cast<float>(owner), 0.0f, 0.0f));
    Service::NetObject info;
    info.viewId = 1000 + owner;
    info.owner = owner;
    info.isMine = owner == 1;
    info.templateName = GameWorld::Characters::kCharacterTemplateName;
    character->gameObject()->AddComponent<Gameplay::Networking::NetworkObject>(*session, info);
    character->gameObject()->SetActive(true);
    if (impostor) character->AddAbility<GameWorld::Characters::ImposterAbility>();
    return character;
  }
  // Nothing here hands the cycle to the panel, so the tests that raise GameEnded run a frame after
  // calling this.
  GameCycle* Cycle() {
    Engine::GameObject* object = Engine::GameObject::CreateInactive("GameCycle");
    auto* cycle = object->AddComponent<GameCycle>();
    object->SetActive(true);
    return cycle;
  }
  std::string WinText() const { return panel->winText->text(); }
  // The characters standing on the picture's stands, in stand order.
  std::size_t PosedCount() const {
    // Counts children over all the stands, used or not, so a figure left on a stand beyond the
    // winners shows up in the sum. The picture must exist: winCrewRenderer() is null while the
    // panel is hidden.
    std::size_t posed = 0;
    for (Engine::Transform* stand : panel->winCrewRenderer()->targetPositions) posed += stand->childCount();
    return posed;
  }

  std::unique_ptr<Gameplay::Networking::NetworkSession> session;
  Engine::LogCapture log;
  // Not owned here. The leaving test ends with the panel gone, so it asks Lifetime for the panel
  // then instead of reading this pointer.
  WinPanel* panel = nullptr;
};

// Owners 1, 3 and 5 are crew, 2 and 4 impostors, spawned alternately so that taking the first
// characters without looking at their side would fail. The expected lists follow spawn order.
TEST_F(WinScreenTest, EachWinnerShowsItsSideAndOnlyItsCharactersOnTheFirstStands) {
  Character* crewA = Spawn(1, false);
  Character* impA = Spawn(2, true);
  Character* crewB = Spawn(3, false);
  Character* impB = Spawn(4, true);
  Spawn(5, false);
  struct Case {
    GameWinType type;
    const char* text;
    std::vector<Character*> posed;
  };
  const Case cases[] = {{GameWinType::Impostors, "Impostors", {impA, impB}},
                        {GameWinType::Crewmates, "Crewmates", {crewA, crewB}}};
  // The same panel serves both passes, so the second also proves that nothing of the first win is
  // left on the stands.
  for (const Case& c : cases) {
    GameCycle* cycle = Cycle();
    Step();
    EXPECT_FALSE(panel->IsShown());
    // No frame is stepped before the checks: the panel must open and the winners must be posed
    // within the event call itself.
    cycle->GameEnded.Invoke(cycle, c.type);
    ASSERT_TRUE(panel->IsShown()) << c.text;
    EXPECT_EQ(WinText(), c.text);
    WinCrewRenderer* picture = panel->winCrewRenderer();
    ASSERT_NE(picture, nullptr);
    const auto& shown = picture->Shown();
    // At least, not exactly: the crew case lists two characters while a third crewmate exists, and
    // the test leaves open whether that one gets a stand. The impostor count is pinned separately
    // below.
    ASSERT_GE(shown.size(), c.posed.size());
    for (std::size_t i = 0; i < c.posed.size(); ++i) EXPECT_EQ(shown[i], c.posed[i]) << c.text << " stand " << i;
    if (c.type == GameWinType::Impostors) {
      EXPECT_EQ(shown.size(), 2u) << "exactly the two impostors";
    }
    // Together with the loop below this rules out stray figures: with two winners the sum is 2 and
    // the first two stands hold one each, so the remaining stands must be empty.
    EXPECT_EQ(PosedCount(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
      EXPECT_EQ(picture->targetPositions[i]->childCount(), 1) << "the n-th winner on the n-th stand";
    // Every posed object is on the picture's layer, which only the picture's camera draws.
    Engine::Transform* first = picture->targetPositions[0]->GetChild(0);
    EXPECT_EQ(first->gameObject()->layer(), Content::kWinPictureLayer);
    EXPECT_EQ(picture->renderCamera->cullingMask(), 1 << Content::kWinPictureLayer);
    EXPECT_EQ(picture->renderCamera->targetTexture(), picture->renderTexture);
    // Compares the objects, not their contents: the panel's image has to show the very texture
    // that the picture's camera draws into.
    EXPECT_EQ(panel->rendererTarget->texture().get(), picture->renderTexture.get());
    // Removed before the next pass makes its own, so the panel never has two cycles to choose
    // from.
    Engine::Object::DestroyImmediate(cycle->gameObject());
    panel->gameObject()->SetActive(false);  // hidden: the picture goes with it
    EXPECT_EQ(panel->winCrewRenderer(), nullptr);
    panel->gameObject()->SetActive(true);
    // The object is active again but its canvas is off, the state in which the next pass expects
    // IsShown() to be false.
    panel->canvas->set_enabled(false);
  }
}

TEST_F(WinScreenTest, AWinDuringAVoteShowsWhenTheVoteClosesAndOnlyTheFirstResultCounts) {
  Spawn(1, false);
  Spawn(2, true);
  GameCycle* cycle = Cycle();
  Step();
  Engine::GameObject* voteScreen = Engine::GameObject::Create("VoteScreen");
  Engine::GameObject* chat = Engine::GameObject::Create("Chat");
  panel->AddLocker(voteScreen);
  panel->AddLocker(voteScreen);
  panel->AddLocker(chat);
  EXPECT_EQ(panel->LockersCount(), 2u) << "a locker counts once";
  cycle->GameEnded.Invoke(cycle, GameWinType::Crewmates);
  // Arrives while the first result is still waiting, so it is dropped with a log message: one
  // request remains and Crewmates is what shows later.
  cycle->GameEnded.Invoke(cycle, GameWinType::Impostors);
  EXPECT_FALSE(panel->IsShown());
  EXPECT_EQ(panel->RequestsCount(), 1u);
  EXPECT_EQ(log.Count(Engine::LogType::Message, "Multiple wins per game, accepting first only"), 1);
  panel->RemoveLocker(voteScreen);
  EXPECT_FALSE(panel->IsShown()) << "still held by the other";
  // Removing an object that was never added must not count as a release; chat still holds the
  // screen.
  panel->RemoveLocker(Engine::GameObject::Create("Stranger"));
  EXPECT_FALSE(panel->IsShown());
  panel->RemoveLocker(chat);
  ASSERT_TRUE(panel->IsShown());
  EXPECT_EQ(WinText(), "Crewmates");
  EXPECT_EQ(panel->RequestsCount(), 0u);
  // A locker destroyed without letting go holds nothing back.
  panel->canvas->set_enabled(false);
  Engine::GameObject* gone = Engine::GameObject::Create("Gone");
  panel->AddLocker(gone);
  Engine::Object::DestroyImmediate(gone);
  // Keeping only the first result applies to waiting requests. The queue was emptied when the
  // screen opened, so the same cycle can report Impostors now and the text changes.
  cycle->GameEnded.Invoke(cycle, GameWinType::Impostors);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_EQ(WinText(), "Impostors");
}

TEST_F(WinScreenTest, TheScreenOutlivesTheGameSceneAndItsButtonsCloseIt) {
  GameCycle* cycle = Cycle();
  Step();
  cycle->GameEnded.Invoke(cycle, GameWinType::Crewmates);
  ASSERT_TRUE(panel->IsShown());
  Engine::SceneManager::LoadScene("Elsewhere");
  Step(2);
  ASSERT_EQ(Vellumtide::LifetimeManagement::Lifetime::GetCached<WinPanel>(), panel) << "kept across the load";
  EXPECT_NE(panel->winCrewRenderer(), nullptr);

  auto* play = panel->GetComponentInChildren<UI::Game::PlayAgainButton>();
  ASSERT_NE(play, nullptr);
  // Raised directly, with no real room behind it, to put the play again button into its
  // disconnected state.
  Gameplay::Networking::NetworkCallbacks::LeftRoom.Invoke();
  EXPECT_TRUE(play->Disconnected());
  EXPECT_EQ(play->buttonText->text(), "Disconnected");
  EXPECT_FALSE(play->GetComponent<Engine::Button>()->interactable());
  // Calling the handler directly goes past the button's interactable flag, so the handler itself
  // has to refuse; otherwise the panel would close here.
  play->OnClick();
  EXPECT_EQ(Vellumtide::LifetimeManagement::Lifetime::GetCached<WinPanel>(), panel) << "nothing to play again in";

  // Tapped through the event system, which came along into the new scene.
  auto* quit = panel->GetComponentInChildren<UI::Game::QuitRoomButton>();
  ASSERT_NE(quit, nullptr);
  ASSERT_NE(Engine::EventSystem::current(), nullptr);
  Engine::ManualPointer pointer;
  Engine::EventSystem::current()->set_pointerSource(&pointer);
  const Engine::Rect leave = Engine::RectTransform::Of(quit->gameObject())->worldRect();
  pointer.MoveTo(leave.center());
  // Press and release fall in separate frames so that the event system sees the pointer go down
  // and then up over the same button, which makes a click.
  pointer.Press(true);
  Step();
  pointer.Press(false);
  Step(2);
  EXPECT_EQ(Vellumtide::LifetimeManagement::Lifetime::GetCached<WinPanel>(), nullptr) << "leaving closes it";
}

TEST_F(WinScreenTest, TheBackgroundEffectKeepsMovingWhileTheGameIsPaused) {
  auto* effect = panel->GetComponentInChildren<UI::Game::WinEffectRotation>(true);
  ASSERT_NE(effect, nullptr);
  EXPECT_NEAR(UI::Game::WinEffectRotation::AngleAt(0.0f), 0.0f, 1e-5f);
  EXPECT_NEAR(UI::Game::WinEffectRotation::ScaleAt(0.0f), 1.1f, 1e-5f);
  // About 55 samples over 20 seconds. The angle must stay within 15 degrees either way and the
  // scale between 1.0 and 1.2, whose middle, 1.1, is the value at time zero.
  for (float t = 0.0f; t < 20.0f; t += 0.37f) {
    EXPECT_LE(std::abs(UI::Game::WinEffectRotation::AngleAt(t)), 15.0f + 1e-4f);
    EXPECT_GE(UI::Game::WinEffectRotation::ScaleAt(t), 1.0f - 1e-5f);
    EXPECT_LE(UI::Game::WinEffectRotation::ScaleAt(t), 1.2f + 1e-5f);
  }
  Engine::Time::set_timeScale(0.0f);
  // One frame passes at time scale zero before the rotation is read, so the change measured over
  // the next ten frames happens entirely while paused.
  Step();
  const Engine::Quaternion before = effect->transform()->localRotation();
  Step(10);
  EXPECT_FALSE(Engine::Quat::SameRotation(before, effect->transform()->localRotation()));
  // The scale is set through a static, so it is put back here and not left at zero.
  Engine::Time::set_timeScale(1.0f);
}

TEST_F(WinScreenTest, TheTaskBarShowsTheFirstValueAtOnceAndFillsLaterOnesAtABarASecond) {
  GameCycle* cycle = Cycle();
  // Set before the bar exists: the bar must pick up 0.2 when it is created, without a frame and
  // without filling up from empty.
  cycle->SetTasksProgress(0.2f);
  Engine::GameObject* hud = Engine::GameObject::Create("HUD");
  hud->AddComponent<Engine::Canvas>();
  UI::Game::TasksProgressBar* bar = Content::CreateTasksProgressBar(hud->transform());
  ASSERT_EQ(bar->tasksList(), cycle);
  EXPECT_FLOAT_EQ(bar->fillBar->fillAmount(), 0.2f);
  cycle->SetTasksProgress(0.5f);
  // Five steps make 0.1 s, so a step is 0.02 s. At one full bar a second the fill goes from 0.2 to
  // 0.3, though the target is already 0.5.
  Step(5);  // 0.1 s of game time
  EXPECT_NEAR(bar->fillBar->fillAmount(), 0.3f, 1e-4f);
  // Ten more steps add 0.2 s, just enough to reach 0.5. The five after that check that the fill
  // does not run past the target.
  Step(10);
  EXPECT_NEAR(bar->fillBar->fillAmount(), 0.5f, 1e-4f) << "0.3 takes 0.3 s and stops there";
  Step(5);
  EXPECT_NEAR(bar->fillBar->fillAmount(), 0.5f, 1e-4f);
  Engine::Object::DestroyImmediate(cycle->gameObject());
  EXPECT_EQ(bar->tasksList(), nullptr);
  // A frame without a cycle: the bar's update has to cope with a null tasks list.
  Step();
}

}  // namespace
}  // namespace ScreensTests
