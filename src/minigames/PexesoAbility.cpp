/*
 * Runs a pair-matching game on the buttons found below the unit. The first activation with a unit
 * groups the buttons two by two, gives each pair its colour and sound, and shuffles their places.
 * From then on each click reaches TapButton, which remembers the last tapped button and its
 * partner, and reports success once every pair is matched.
 */
#include "src/minigames/PexesoAbility.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/minigames/PhysicButton.h"

namespace GameWorld::Puzzles {

VELLUMTIDE_LIFETIME_TYPE(PexesoAbility, PuzzleCharacterAbility);

PexesoAbility::~PexesoAbility() = default;

namespace {

std::shared_ptr<Engine::Material> Tinted(const std::shared_ptr<Engine::Material>& base, const Engine::Color& colour) {
  auto copy = Engine::Material::Create(*base);
  copy->set_color(colour);
  return copy;
}

}  // namespace

void PexesoAbility::OnActivated() {
  PuzzleCharacterAbility::OnActivated();
  // Without a unit the flag stays false, so a later activation can still set up. Once set, it
  // keeps a second activation from adding the click listeners again.
  if (setUp || Unit() == nullptr) return;
  setUp = true;
  std::vector<PhysicButton*> buttons;
  Unit()->gameObject()->GetComponentsInChildren(buttons, true);
  // Neighbours in the list form a pair, and an odd last button is left out. The list is filled
  // before any button moves, so the shuffle cannot break up pairs.
  for (std::size_t i = 0; i + 1 < buttons.size() && pexesos.size() < static_cast<std::size_t>(kPairs); i += 2) {
    // Counts the pairs kept, not the buttons read: if buttons 2 and 3 are skipped below, buttons 4
    // and 5 take colour and sound 1.
    const std::size_t k = pexesos.size();
    Pexeso pair;
    pair.firstElement = buttons[i];
    pair.secondElement = buttons[i + 1];
    pair.clip = clips[k];
    // The buttons may wake after this ability: their renderers are looked up here too.
    for (PhysicButton* button : {pair.firstElement.get(), pair.secondElement.get()})
      if (button->targetGrapthic == nullptr) button->targetGrapthic = button->GetComponent<Engine::Renderer>();
    Engine::Renderer* first = pair.firstElement->targetGrapthic.get();
    Engine::Renderer* second = pair.secondElement->targetGrapthic.get();
    if (first == nullptr || second == nullptr || first->sharedMaterial() == nullptr) continue;
    const std::shared_ptr<Engine::Material> base = first->sharedMaterialPtr();
    const Engine::Color colour = colors[k];
    // A channel of 1.0 rests at 0.85, shows 1.0 when selected and 0.4 once matched; alpha is
    // scaled too.
    const Engine::Color shown(colour.r * 0.85f, colour.g * 0.85f, colour.b * 0.85f, colour.a * 0.85f);
    const Engine::Color dim(colour.r / 2.5f, colour.g / 2.5f, colour.b / 2.5f, colour.a / 2.5f);
    auto disable = Tinted(base, dim);
    for (PhysicButton* button : {pair.firstElement.get(), pair.secondElement.get()}) {
      // Left on, the button would put its normal material back right after the click listeners and
      // wipe out the selection colour.
      button->useMaterials = false;  // the taps colour these buttons
      button->normalMaterial = Tinted(base, shown);
      button->pressMaterial = Tinted(base, colour);
      button->disableMaterial = disable;
      button->targetGrapthic->set_sharedMaterial(button->normalMaterial);
      button->onClick.Add([this, button] { TapButton(button); });
      // A random place among the siblings: the grid lays the pairs out shuffled.
      button->transform()->SetSiblingIndex(Engine::Random::Range(0, kPairs * 2));
    }
    pexesos.push_back(std::move(pair));
  }
}

const PexesoAbility::Pexeso* PexesoAbility::PairOf(const PhysicButton* button) const {
  for (const Pexeso& pair : pexesos)
    if (pair.firstElement.get() == button || pair.secondElement.get() == button) return &pair;
  return nullptr;
}

int PexesoAbility::MatchedPairs() const {
  int matched = 0;
  for (const Pexeso& pair : pexesos) matched += pair.isSetuped ? 1 : 0;
  return matched;
}

// Tapping A1 expects A2; tapping B1 next restores A1 and expects B2; tapping B2 then matches. A
// second tap on A1 is not its partner, so it just stays selected.
void PexesoAbility::TapButton(PhysicButton* currentButton) {
  auto* pair = const_cast<Pexeso*>(PairOf(currentButton));
  if (pair == nullptr) return;
  if (source != nullptr && pair->clip) source->PlayOneShot(pair->clip);
  if (targetButton != nullptr) {
    if (currentButton == targetButton.get()) {
      pair->isSetuped = true;
      // Locking also shows the disabled material, even with useMaterials off, and stops further
      // clicks on the pair.
      pair->firstElement->set_interactable(false);
      pair->secondElement->set_interactable(false);
      targetButton = nullptr;
      previousButton = nullptr;
      // Compared with the pairs actually set up, so a unit with fewer than kPairs pairs can still
      // be solved.
      if (MatchedPairs() == static_cast<int>(pexesos.size()) && Unit() != nullptr) Unit()->Report(true);
      return;
    }
    if (previousButton != nullptr && previousButton->targetGrapthic != nullptr)
      previousButton->targetGrapthic->set_sharedMaterial(previousButton->normalMaterial);
  }
  if (currentButton->targetGrapthic != nullptr)
    currentButton->targetGrapthic->set_sharedMaterial(currentButton->pressMaterial);
  targetButton = pair->firstElement.get() == currentButton ? pair->secondElement : pair->firstElement;
  previousButton = currentButton;
}

}  // namespace GameWorld::Puzzles
