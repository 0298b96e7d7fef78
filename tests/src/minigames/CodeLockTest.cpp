// The code lock played by pointer: the demonstration grows by one step a round with each step
// shown for its delay, the keypad sleeps while it runs, a wrong key starts over from one step
// with the same code, and five correct rounds open the lock.
#include <gtest/gtest.h>

#include <vector>

#include "MinigameTest.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "src/minigames/CodeLockAbility.h"
#include "src/minigames/PhysicButton.h"
#include "src/minigames/PuzzleCharacter.h"

namespace {

using GameWorld::Physic::UI::PhysicButton;
using GameWorld::Puzzles::CodeLockAbility;

// Plays the code lock with pointer taps and frame steps and checks its state in between. SetUp
// instantiates the puzzle, collects the results it reports in outcomes, and finds the lock and the
// camera that turns a key's position into a screen point. A round is WatchDemonstration, which
// steps until the keypad takes input, then EnterRound, which taps codeList from its start up to
// currentStep. That order matters, since taps made during the demonstration do nothing.
class CodeLockTest : public MinigameTests::MinigameTest {
 protected:
  void SetUp() override {
    MinigameTest::SetUp();
    puzzle = Content::CodeLockTemplate().Instantiate();
    ASSERT_NE(puzzle, nullptr);
    puzzle->Complited.Add([this](bool solved) { outcomes.push_back(solved); });
    lock = puzzle->GetAbility<CodeLockAbility>();
    ASSERT_NE(lock, nullptr);
    camera = puzzle->gameObject()->GetComponentInChildren<Engine::Camera>();
    ASSERT_NE(camera, nullptr);
  }
  // Frames until the keypad wakes; records each step shown (by keypad index) and its frames.
  bool WatchDemonstration(std::vector<int>* shown = nullptr, std::vector<int>* frames = nullptr) {
    // A step is recorded when something lights up after a dark frame, so the same key shown twice
    // counts twice only with a dark frame between. Frames reading dark, 3, 3, dark, 3 give shown
    // {3, 3} and frames {2, 1}.
    bool wasVisible = false;
    for (int i = 0; i < 1000; ++i) {
      // Checked before stepping, so a keypad already awake returns true with nothing recorded;
      // after 1000 frames without input the result is false.
      if (lock->CurrentPhase() == CodeLockAbility::Phase::Input) return true;
      Step();
      int visible = -1;
      for (std::size_t k = 0; k < lock->code.size(); ++k)
        if (lock->code[k]->activeSelf()) visible = static_cast<int>(k);
      if (visible >= 0 && !wasVisible) {
        if (shown != nullptr) shown->push_back(visible);
        if (frames != nullptr) frames->push_back(0);
      }
      // The entry was pushed as 0 on the first lit frame, so this counts that frame too.
      if (visible >= 0 && frames != nullptr) ++frames->back();
      wasVisible = visible >= 0;
    }
    return false;
  }
  // Compares by pointer and gives the position in codeButtons, which the tests match against the
  // positions in code that WatchDemonstration records; -1 means the key is not on the pad.
  int KeyIndex(const PhysicButton* key) const {
    for (std::size_t k = 0; k < lock->codeButtons.size(); ++k)
      if (lock->codeButtons[k] == key) return static_cast<int>(k);
    return -1;
  }
  void TapKey(const PhysicButton* key) { Tap(Screen(camera, key->transform())); }
  void EnterRound() {
    for (int i = 0; i < lock->currentStep; ++i) TapKey(lock->codeList[static_cast<std::size_t>(i)]);
  }

  CodeLockAbility* lock = nullptr;
  Engine::Camera* camera = nullptr;
};

TEST_F(CodeLockTest, EachRoundShowsOneStepMoreForItsDelayAndFiveCorrectRoundsOpenIt) {
  ASSERT_EQ(lock->codeList.size(), 5u);
  // A copy, not a reference, so the final comparison would notice a code redrawn between rounds.
  const std::vector<PhysicButton*> code = lock->codeList;
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(lock->currentStep, round);
    std::vector<int> shown, frames;
    ASSERT_TRUE(WatchDemonstration(&shown, &frames));
    ASSERT_EQ(static_cast<int>(shown.size()), round) << "one step more each round";
    for (int i = 0; i < round; ++i) {
      EXPECT_EQ(shown[static_cast<std::size_t>(i)], KeyIndex(code[static_cast<std::size_t>(i)]));
      // Frames times kFrame gives seconds; the margin allows two frames either way.
      EXPECT_NEAR(frames[static_cast<std::size_t>(i)] * kFrame, lock->showDelay, 2 * kFrame) << "step " << i;
    }
    // Checked before every entry, so a lock that opened after fewer than five rounds would fail
    // here.
    EXPECT_TRUE(outcomes.empty());
    EnterRound();
  }
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(lock->codeList, code) << "the code never changes";
}

TEST_F(CodeLockTest, AMistakeInRoundThreeStartsOverFromOneStepWithTheSameCode) {
  const std::vector<PhysicButton*> code = lock->codeList;
  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(WatchDemonstration());
    EnterRound();
  }
  ASSERT_TRUE(WatchDemonstration());
  EXPECT_EQ(lock->currentStep, 3);
  // A correct first key moves the entry along, so the mistake falls on the second step of three.
  TapKey(code[0]);
  // A key that is not the second step.
  const PhysicButton* wrong = nullptr;
  // Keeps the last key that differs from code[1]; it may equal code[0], which is still wrong at
  // this position.
  for (PhysicButton* key : lock->codeButtons)
    if (key != code[1]) wrong = key;
  TapKey(wrong);
  EXPECT_EQ(lock->currentStep, 1);
  EXPECT_EQ(lock->currentIndex, 0);
  EXPECT_EQ(lock->codeList, code);
  for (auto* light : lock->buttonLights) EXPECT_EQ(light->sharedMaterial(), lock->disableLight.get());
  std::vector<int> shown;
  ASSERT_TRUE(WatchDemonstration(&shown));
  EXPECT_EQ(shown, std::vector<int>{KeyIndex(code[0])}) << "round one again";
  EXPECT_TRUE(outcomes.empty()) << "a mistake never fails the lock";
}

TEST_F(CodeLockTest, KeysTappedDuringTheDemonstrationDoNothing) {
  // Five frames in, the first demonstration is still running; the assertion stops the test if that
  // ever changes.
  Step(5);
  ASSERT_NE(lock->CurrentPhase(), CodeLockAbility::Phase::Input);
  for (PhysicButton* key : lock->codeButtons) EXPECT_FALSE(key->interactable());
  TapKey(lock->codeButtons[0]);
  TapKey(lock->codeButtons[4]);
  EXPECT_EQ(lock->currentIndex, 0);
  EXPECT_EQ(lock->currentStep, 1);
  ASSERT_TRUE(WatchDemonstration());
  for (PhysicButton* key : lock->codeButtons) EXPECT_TRUE(key->interactable());
}

TEST_F(CodeLockTest, ACodeIsNeverEmpty) {
  // The copy from SetUp has already drawn its code, so it is replaced by an inactive one whose
  // length can be set before activation.
  Engine::Object::Destroy(puzzle->gameObject());
  Step();
  puzzle = Content::CodeLockTemplate().InstantiateInactiveT();
  ASSERT_NE(puzzle, nullptr);
  lock = puzzle->GetAbility<CodeLockAbility>();
  // An inactive puzzle may not hand out its abilities yet, so the component is looked up in the
  // hierarchy instead.
  if (lock == nullptr) lock = puzzle->gameObject()->GetComponentInChildren<CodeLockAbility>(true);
  ASSERT_NE(lock, nullptr);
  lock->codeLenght = 0;
  puzzle->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(lock->codeList.size(), 1u) << "a code of length 0 is drawn as one step";
}

}  // namespace
