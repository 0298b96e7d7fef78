// Buttons of the framework: UIPanelButton (attach, detach, lockAutoActivate, click sound) and
// ButtonOpenURL.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/platform/Services.h"
#include "engine/ui/Button.h"
#include "src/ui/ButtonOpenURL.h"
#include "src/ui/UIPanelButton.h"
#include "tests/src/ui/UITestScene.h"

namespace UIFrameworkTests {
namespace {

using Packages::UIController::UIPanelButton;

// Tests how buttons turn a press into an animator trigger, a sound or an opened URL, and how they
// bind to and release the click event. The fixture puts a UI controller and an animator with one
// trigger on a canvas, and its helper hangs a configured panel button below that canvas. A press
// then travels from the button's click event through UIPanelButton to the trigger, which the tests
// read directly without stepping a frame. Listener counts on the click event show whether
// attaching and detaching are balanced.
class ButtonTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
    controller = AddController(canvas);
    auto machine = std::make_shared<Engine::AnimatorController>("UI");
    machine->AddParameter("Open", Engine::AnimatorControllerParameterType::Trigger);
    // The machine has a single state and no transition, so nothing uses up "Open" and IsTriggerSet
    // still sees it after a press.
    machine->AddState("Idle");
    animator = canvas->AddComponent<Engine::Animator>();
    animator->set_runtimeAnimatorController(machine);
    canvas->SetActive(true);
  }
  // A button object below the canvas with a UIPanelButton for trigger "Open".
  UIPanelButton* MakePanelButton(bool locked) {
    Engine::GameObject* go = Engine::GameObject::CreateInactive("Button", canvas->transform());
    Engine::RectTransform::Of(go);
    go->AddComponent<Engine::Button>();
    auto* b = go->AddComponent<UIPanelButton>();
    b->openPanelName = "Open";
    b->lockAutoActivate = locked;
    // Activated only once the fields are set, because the button attaches itself on activation and
    // lockAutoActivate has to be known by then.
    go->SetActive(true);
    return b;
  }

  Engine::GameObject* canvas = nullptr;
  UIStateController* controller = nullptr;
  Engine::Animator* animator = nullptr;
};

TEST_F(ButtonTest, FindsItsButtonAndControllerAndFiresOnClick) {
  UIPanelButton* b = MakePanelButton(false);
  // The test assigns neither reference: the button comes from the same object, the controller from
  // the canvas above it.
  EXPECT_EQ(b->button.get(), b->GetComponent<Engine::Button>());
  EXPECT_EQ(b->uiStateController.get(), controller);
  EXPECT_TRUE(b->isActive);
  b->button->Press();
  EXPECT_TRUE(animator->IsTriggerSet("Open"));
}

struct LockCase {
  const char* name;
  bool locked;
  bool activateAgain;  // an explicit Activate() after creation
  bool fires;
};
// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const LockCase& c, std::ostream* os) {
  *os << c.name;
}

class LockTable : public ButtonTest, public ::testing::WithParamInterface<LockCase> {};

// A locked button still reports isActive, so that flag alone does not tell whether a press will
// fire. An explicit Activate does not lift the lock either.
TEST_P(LockTable, LockedButtonNeverFires) {
  const LockCase& c = GetParam();
  UIPanelButton* b = MakePanelButton(c.locked);
  EXPECT_TRUE(b->isActive);  // marked active either way
  if (c.activateAgain) b->Activate();
  b->button->Press();
  EXPECT_EQ(animator->IsTriggerSet("Open"), c.fires);
}

// In each row fires is the opposite of locked, whatever activateAgain says. The last argument
// turns the row's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Cases, LockTable,
                         ::testing::Values(LockCase{"Unlocked", false, false, true},
                                           LockCase{"UnlockedActivatedTwice", false, true, true},
                                           LockCase{"Locked", true, false, false},
                                           LockCase{"LockedActivatedAgain", true, true, false}),
                         [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, ActivatingTwiceAttachesOnceAndDeactivateDetaches) {
  UIPanelButton* b = MakePanelButton(false);
  // Taken as a baseline after creation, so the checks hold however many other listeners there are.
  // With a baseline of 1, the second Activate must leave 1 and Deactivate 0.
  const std::size_t listeners = b->button->onClick.count();
  b->Activate();
  EXPECT_EQ(b->button->onClick.count(), listeners);
  b->Deactivate();
  EXPECT_FALSE(b->isActive);
  EXPECT_EQ(b->button->onClick.count(), listeners - 1);
  b->button->Press();
  EXPECT_FALSE(animator->IsTriggerSet("Open"));
  // Detaching is not final: a later Activate attaches again and the next press fires.
  b->Activate();
  b->button->Press();
  EXPECT_TRUE(animator->IsTriggerSet("Open"));
}

TEST_F(ButtonTest, ButtonDestroyedFirstLeavesNothingDangling) {
  UIPanelButton* b = MakePanelButton(false);
  Engine::Object::Destroy(b->button.get());
  // The frame step lets the destruction complete, so Deactivate below really meets a button that
  // no longer exists.
  Step(1);
  b->Deactivate();  // detaching from a button that is gone is a no-op
  EXPECT_FALSE(b->isActive);
  Engine::Object::Destroy(b->gameObject());
  Step(1);
  EXPECT_EQ(Engine::GameObject::Find("Button"), nullptr);
}

TEST_F(ButtonTest, ClickSoundGoesToTheSoundPlayer) {
  std::vector<std::string> played;
  UIPanelButton::SetSoundPlayer(
      [&](const std::shared_ptr<Engine::AudioClip>& clip) { played.push_back(clip->name()); });
  // Built by hand because MakePanelButton activates the object before returning, and here the clip
  // should be in place by then.
  Engine::GameObject* go = Engine::GameObject::CreateInactive("Sounding", canvas->transform());
  Engine::RectTransform::Of(go);
  go->AddComponent<Engine::Button>();
  auto* b = go->AddComponent<UIPanelButton>();
  b->openPanelName = "Open";
  b->lockAutoActivate = true;  // the sound plays even when the trigger is locked away
  // The samples are silence; only the clip's name reaches the check.
  b->onClickSFX = Engine::AudioClip::Create("click", std::vector<float>(64, 0.0f), 1, 44100);
  go->SetActive(true);
  go->GetComponent<Engine::Button>()->Press();
  EXPECT_THAT(played, ::testing::ElementsAre("click"));
  EXPECT_FALSE(animator->IsTriggerSet("Open"));
}

TEST_F(UITest, OpenURLButtonBindsBeforeItsFirstFrame) {
  // Reset first, so that the URL read at the end can only come from this test's press.
  Engine::Platform::ResetServices();
  Engine::GameObject* go = Engine::GameObject::Create("Link");
  Engine::RectTransform::Of(go);
  auto* button = go->AddComponent<Engine::Button>();
  auto* link = go->AddComponent<Packages::UIController::ButtonOpenURL>();
  link->url = "https://example.org/privacy";
  Step(1);
  EXPECT_EQ(link->button.get(), button);
  button->Press();
  EXPECT_EQ(Engine::Platform::lastOpenedURL(), "https://example.org/privacy");
  // Counted while the link is still bound. Destroying the component has to remove exactly its own
  // listener, or the surviving button would go on calling into a destroyed object.
  const std::size_t bound = button->onClick.count();
  Engine::Object::Destroy(link);
  Step(1);
  EXPECT_EQ(button->onClick.count(), bound - 1);
}

}  // namespace
}  // namespace UIFrameworkTests
