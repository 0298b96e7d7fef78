#pragma once
// The code lock: a keypad shows a growing sequence, one button more each round; the player
// repeats it; a wrong button starts over from a sequence of one with the same code. Solved after
// a correct round of the full length.
#include <memory>
#include <vector>

#include "src/framework/units/AbilityInterfaces.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Engine {
class AudioClip;
class GameObject;
class Material;
class Renderer;
}  // namespace Engine
namespace GameWorld::Physic::UI {
class PhysicButton;
}

namespace GameWorld::Puzzles {

class CodeLockAbility : public PuzzleCharacterAbility, public Vellumtide::UnitFramework::IPassiveAbility {
 public:
  using PhysicButton = GameWorld::Physic::UI::PhysicButton;
  ~CodeLockAbility() override;

  // Where the demonstration stands.
  enum class Phase { Idle, LeadIn, Showing, Gap, LeadOut, Input };

  std::vector<Engine::GameObject*> code;          // one mark per keypad button, shown in the demonstration
  std::vector<Engine::Renderer*> codeLights;      // one per sequence position, lit as the demonstration runs
  std::vector<PhysicButton*> codeButtons;         // the keypad
  std::vector<Engine::Renderer*> buttonLights;    // one per sequence position, lit as the player enters
  std::vector<PhysicButton*> codeList;            // the drawn sequence
  std::shared_ptr<Engine::Material> enableLight;  // configured
  std::shared_ptr<Engine::Material> disableLight;
  int currentIndex = 0;  // the next expected position in this round
  int currentStep = 1;   // this round's length
  int codeLenght = 5;    // configured
  bool isShown = false;
  float showDelay = 0.4f;   // seconds each step shows (configured)
  float inputDelay = 0.4f;  // pause before and after a demonstration (configured)
  std::shared_ptr<Engine::AudioClip> pressSound, wrongSound;

  Phase CurrentPhase() const { return phase; }
  // The demonstration's step now shown (-1 when none is).
  int ShownStep() const { return phase == Phase::Showing ? shownStep : -1; }

  void ClickCodeButton(PhysicButton* currentButton);
  void Reset();
  void PassiveAct() override;

 protected:
  void OnActivated() override;

 private:
  void ShowCode();
  void SetKeypad(bool interactable);
  static void Light(Engine::Renderer* light, const std::shared_ptr<Engine::Material>& material);
  void Play(const std::shared_ptr<Engine::AudioClip>& clip);

  Phase phase = Phase::Idle;
  int shownStep = 0;
  float wait = 0.0f;
  bool setUp = false;
};

}  // namespace GameWorld::Puzzles
