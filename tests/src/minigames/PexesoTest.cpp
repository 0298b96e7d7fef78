// Colour pairs tapped through the minigame camera: six pairs of one colour each, laid out
// shuffled; a partner's tap matches and locks the pair, another colour moves the selection, the
// same button twice stays selected, and the last pair completes in its tap.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "MinigameTest.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/minigames/PexesoAbility.h"
#include "src/minigames/PhysicButton.h"
#include "src/minigames/PuzzleCharacter.h"

namespace {

using GameWorld::Physic::UI::PhysicButton;
using GameWorld::Puzzles::PexesoAbility;

// Fixture that opens a fresh set of pairs and taps its buttons where the minigame's camera shows
// them.
class PexesoTest : public MinigameTests::MinigameTest {
 protected:
  void SetUp() override {
    MinigameTest::SetUp();
    OpenPairs();
  }
  // Kept apart from SetUp so that the layout test can open several copies in a row; each call
  // points `pairs` and `camera` at the newest copy.
  void OpenPairs() {
    puzzle = Content::PexesoTemplate().Instantiate();
    ASSERT_NE(puzzle, nullptr);
    puzzle->Complited.Add([this](bool solved) { outcomes.push_back(solved); });
    pairs = puzzle->GetAbility<PexesoAbility>();
    ASSERT_NE(pairs, nullptr);
    camera = puzzle->gameObject()->GetComponentInChildren<Engine::Camera>();
    Step(2);
  }
  // A tap takes three frames, move, press and release, and one more lets its effect settle before
  // the materials are read.
  void TapButton(PhysicButton* b) {
    Tap(Screen(camera, b->transform()));
    Step();
  }
  // Returns the material object itself, so tests can compare by address which of a button's
  // materials is on show.
  static const Engine::Material* Shown(const PhysicButton* b) { return b->targetGrapthic->sharedMaterial(); }

  PexesoAbility* pairs = nullptr;
  Engine::Camera* camera = nullptr;
};

TEST_F(PexesoTest, SixPairsOfOneColourEachLaidOutShuffled) {
  ASSERT_EQ(pairs->pexesos.size(), 6u);
  std::set<const PhysicButton*> seen;
  for (std::size_t k = 0; k < pairs->pexesos.size(); ++k) {
    const auto& pair = pairs->pexesos[k];
    // insert reports false for a button already seen, so this proves that the six pairs use twelve
    // different buttons.
    EXPECT_TRUE(seen.insert(pair.firstElement.get()).second);
    EXPECT_TRUE(seen.insert(pair.secondElement.get()).second);
    EXPECT_EQ(pair.firstElement->pressMaterial->color(), pairs->colors[k]);
    EXPECT_EQ(pair.secondElement->pressMaterial->color(), pairs->colors[k]);
    EXPECT_EQ(pair.firstElement->disableMaterial, pair.secondElement->disableMaterial) << "one dim material per pair";
    // An unselected button shows its pair's colour at 85 percent, compared here on the red
    // channel; the full colour belongs to the press material.
    EXPECT_FLOAT_EQ(Shown(pair.firstElement.get())->color().r, pairs->colors[k].r * 0.85f);
    EXPECT_FALSE(pair.firstElement->useMaterials);
    EXPECT_TRUE(pair.clip != nullptr) << "each pair has its sound";
  }
  // Over a few openings the pairs do not always sit side by side in authored order.
  int adjacentAuthored = 0;
  for (int opening = 0; opening < 5; ++opening) {
    if (opening > 0) {
      Engine::Object::Destroy(puzzle->gameObject());
      Step();
      OpenPairs();
    }
    bool authored = true;
    // In authored order pair k's first button has sibling index 2k, so the pairs start at 0, 2, 4
    // and so on. One button elsewhere makes the opening count as shuffled.
    for (std::size_t k = 0; k < pairs->pexesos.size(); ++k)
      authored = authored && pairs->pexesos[k].firstElement->transform()->GetSiblingIndex() == static_cast<int>(2 * k);
    adjacentAuthored += authored ? 1 : 0;
  }
  // A single shuffle may by chance return the authored order, so only all five doing so is a
  // failure.
  EXPECT_LT(adjacentAuthored, 5) << "the layout is shuffled";
}

TEST_F(PexesoTest, SelectionMatchingAndTheLastPairCompletingInItsTap) {
  auto& first = pairs->pexesos[0];
  auto& second = pairs->pexesos[1];
  TapButton(first.firstElement.get());
  EXPECT_EQ(Shown(first.firstElement.get()), first.firstElement->pressMaterial.get()) << "selected";
  // targetButton holds the partner that would complete the pair, not the button that was tapped.
  EXPECT_EQ(pairs->targetButton.get(), first.secondElement.get());
  TapButton(first.firstElement.get());
  EXPECT_EQ(Shown(first.firstElement.get()), first.firstElement->pressMaterial.get())
      << "the same button stays selected";
  EXPECT_EQ(pairs->targetButton.get(), first.secondElement.get());
  // The partner of the first pair was awaited, so this tap is a mismatch. It does not clear the
  // selection but starts a new one with the tapped button.
  TapButton(second.firstElement.get());
  EXPECT_EQ(Shown(first.firstElement.get()), first.firstElement->normalMaterial.get())
      << "another colour moves the selection";
  EXPECT_EQ(Shown(second.firstElement.get()), second.firstElement->pressMaterial.get());
  EXPECT_EQ(pairs->targetButton.get(), second.secondElement.get());
  TapButton(second.secondElement.get());
  EXPECT_TRUE(second.isSetuped);
  EXPECT_FALSE(second.firstElement->interactable());
  // Both buttons of a pair share one dim material, so the first button's can be compared with what
  // the second shows.
  EXPECT_EQ(Shown(second.secondElement.get()), second.firstElement->disableMaterial.get()) << "a matched pair dims";
  EXPECT_EQ(pairs->targetButton.get(), nullptr);
  // A matched button ignores taps.
  TapButton(second.firstElement.get());
  // Had the tap been accepted, targetButton would now hold the partner.
  EXPECT_EQ(pairs->targetButton.get(), nullptr);

  for (std::size_t k = 0; k < pairs->pexesos.size(); ++k) {
    auto& pair = pairs->pexesos[k];
    if (pair.isSetuped) continue;
    // Taps the second button first, the reverse of the pair matched above, so either button can
    // open a pair.
    TapButton(pair.secondElement.get());
    // Still empty after the opening tap of the last pair, so the outcome can only come from the
    // tap that closes it.
    EXPECT_TRUE(outcomes.empty());
    TapButton(pair.firstElement.get());
  }
  EXPECT_EQ(pairs->MatchedPairs(), 6);
  EXPECT_EQ(outcomes, std::vector<bool>{true});
}

}  // namespace
