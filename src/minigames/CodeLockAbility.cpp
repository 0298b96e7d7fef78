/*
 * Runs a memory game on a keypad: it draws a random sequence once, plays back the first
 * currentStep entries, then checks the player's clicks against them. PassiveAct drives the
 * playback as a timed state machine, from LeadIn through Showing and Gap for each step to LeadOut,
 * and ends in Input, where ClickCodeButton takes over. A correct round either adds a step and
 * clears isShown, which makes the next PassiveAct play the sequence again, or reports success. A
 * wrong click goes through Reset, back to a round of one step.
 */
#include "src/minigames/CodeLockAbility.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/minigames/PhysicButton.h"

namespace GameWorld::Puzzles {

using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(CodeLockAbility, PuzzleCharacterAbility, IPassiveAbility);

CodeLockAbility::~CodeLockAbility() = default;

void CodeLockAbility::OnActivated() {
  PuzzleCharacterAbility::OnActivated();
  // A second activation must not add the click handlers again or draw another code.
  if (setUp) return;
  setUp = true;
  for (PhysicButton* button : codeButtons) {
    if (button == nullptr) continue;
    button->onClick.Add([this, button] { ClickCodeButton(button); });
    button->set_interactable(false);
  }
  // A code needs at least one step and a lamp for every step.
  const int lamps = static_cast<int>(std::min(codeLights.size(), buttonLights.size()));
  // The shorter lamp row caps the code: a length of 5 with rows of 6 and 4 lamps becomes 4.
  codeLenght = std::clamp(codeLenght, 1, std::max(1, lamps));
  codeList.clear();
  if (codeButtons.empty()) return;
  // Entries are drawn independently, so the same button may come up more than once, even twice in
  // a row.
  for (int i = 0; i < codeLenght; ++i)
    codeList.push_back(
        codeButtons[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(codeButtons.size())))]);
}

void CodeLockAbility::Light(Engine::Renderer* light, const std::shared_ptr<Engine::Material>& material) {
  if (light != nullptr && material) light->set_sharedMaterial(material);
}

void CodeLockAbility::Play(const std::shared_ptr<Engine::AudioClip>& clip) {
  if (!clip) return;
  auto* source = gameObject()->GetComponent<Engine::AudioSource>();
  if (source == nullptr) source = gameObject()->AddComponent<Engine::AudioSource>();
  source->PlayOneShot(clip);
}

void CodeLockAbility::SetKeypad(bool interactable) {
  for (PhysicButton* button : codeButtons)
    if (button != nullptr) button->set_interactable(interactable);
}

void CodeLockAbility::ShowCode() {
  SetKeypad(false);
  for (Engine::Renderer* light : codeLights) Light(light, disableLight);
  for (Engine::GameObject* mark : code)
    if (mark != nullptr) mark->SetActive(false);
  phase = Phase::LeadIn;
  wait = inputDelay;
  shownStep = 0;
}

void CodeLockAbility::PassiveAct() {
  if (codeList.empty()) return;
  if (!isShown) {
    isShown = true;
    ShowCode();
  }
  if (phase == Phase::Input || phase == Phase::Idle) return;
  // The phases below add to wait instead of setting it, so an overshoot carries over: a wait that
  // ends at -0.01 makes the next 0.4 second step last 0.39.
  wait -= Engine::Time::deltaTime();
  if (wait > 0.0f) return;
  // Each step: its lamp lights and the keypad button's mark shows for showDelay, then a gap of a
  // third of that; the keypad wakes inputDelay after the last step.
  switch (phase) {
    case Phase::LeadIn:
    case Phase::Gap: {
      // Only a Gap advances the step, since LeadIn starts at step 0. In a round of 2, steps 0 and
      // 1 are shown, then shownStep reaches 2 and LeadOut begins.
      if (phase == Phase::Gap) ++shownStep;
      if (shownStep >= currentStep) {
        phase = Phase::LeadOut;
        wait += inputDelay;
        break;
      }
      Light(codeLights[static_cast<std::size_t>(shownStep)], enableLight);
      // The button's place on the keypad is also the index of its mark in code; the size check
      // below allows for fewer marks than buttons.
      const auto at = std::find(codeButtons.begin(), codeButtons.end(), codeList[static_cast<std::size_t>(shownStep)]);
      const std::size_t k = static_cast<std::size_t>(at - codeButtons.begin());
      if (k < code.size() && code[k] != nullptr) code[k]->SetActive(true);
      Play(pressSound);
      phase = Phase::Showing;
      wait += showDelay;
      break;
    }
    case Phase::Showing: {
      const auto at = std::find(codeButtons.begin(), codeButtons.end(), codeList[static_cast<std::size_t>(shownStep)]);
      const std::size_t k = static_cast<std::size_t>(at - codeButtons.begin());
      if (k < code.size() && code[k] != nullptr) code[k]->SetActive(false);
      // Only the mark is hidden. The lamp stays lit, so the row counts the steps shown so far
      // until ShowCode darkens it.
      phase = Phase::Gap;
      wait += showDelay / 3.0f;
      break;
    }
    case Phase::LeadOut:
      SetKeypad(true);
      phase = Phase::Input;
      break;
    default:
      break;
  }
}

void CodeLockAbility::Reset() {
  isShown = false;
  currentIndex = 0;
  currentStep = 1;
  phase = Phase::Idle;
  for (Engine::Renderer* light : codeLights) Light(light, disableLight);
  for (Engine::Renderer* light : buttonLights) Light(light, disableLight);
}

void CodeLockAbility::ClickCodeButton(PhysicButton* currentButton) {
  if (phase != Phase::Input || currentIndex >= static_cast<int>(codeList.size())) return;
  if (currentButton != codeList[static_cast<std::size_t>(currentIndex)]) {
    Play(wrongSound);
    SetKeypad(false);
    Reset();
    return;
  }
  Play(pressSound);
  Light(buttonLights[static_cast<std::size_t>(currentIndex)], enableLight);
  ++currentIndex;
  if (currentIndex < currentStep) return;
  if (currentStep < codeLenght) {
    currentIndex = 0;
    ++currentStep;
    isShown = false;
    phase = Phase::Idle;
    return;
  }
  // isShown stays true here, unlike after a shorter round, so PassiveAct starts no further
  // playback once the code is solved.
  phase = Phase::Idle;
  SetKeypad(false);
  if (Unit() != nullptr) Unit()->Report(true);
}

}  // namespace GameWorld::Puzzles
