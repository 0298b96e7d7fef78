#pragma once
// Temperature control: several physical sliders, each with a marked target height; solved at the
// first frame every slider sits within 0.05 of its target. The station option draws the targets
// and start values (a start never within 0.1 of its target). It cannot fail.
#include <memory>
#include <vector>
#include "engine/core/Ref.h"

#include "engine/math/Color.h"
#include "src/framework/units/AbilityInterfaces.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/PuzzleOption.h"

class PhysicSlider;

namespace Engine {
class Renderer;
class Transform;
}  // namespace Engine

namespace GameWorld::Puzzles {

class TemperatureControlSliders : public PuzzleCharacterAbility, public Vellumtide::UnitFramework::IPassiveAbility {
 public:
  ~TemperatureControlSliders() override;
  static constexpr float kTolerance = 0.05f;     // on target within this, ends included
  static constexpr float kStartDistance = 0.1f;  // a start is drawn again within this of its target

  Engine::Color wrong{0.9f, 0.25f, 0.2f, 1.0f};
  Engine::Color right{0.25f, 0.95f, 0.35f, 1.0f};
  Engine::Ref<Engine::Transform> downLine;  // the height of value 0
  Engine::Ref<Engine::Transform> upLine;    // the height of value 1
  std::vector<Engine::Transform*> targetModel;
  std::vector<Engine::Renderer*> lampModels;
  std::vector<PhysicSlider*> sliders;
  std::vector<float> targetValues;  // filled by the station option
  std::vector<bool> rightPosition;

  // Draws a target per slider and a start away from it (the station option's set-up).
  void Randomize();
  // Places the target markers and gives each lamp its own material.
  void Setup();
  static bool OnTarget(float value, float target);
  void PassiveAct() override;

 private:
  bool isSetup = false;
};

// The station option of the temperature control: opens the copy, then draws its set-up.
class TemperatureControlPuzzle : public PuzzleOption {
 public:
  ~TemperatureControlPuzzle() override;
  void Play() override;
};

}  // namespace GameWorld::Puzzles
