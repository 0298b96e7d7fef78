#pragma once
// Engine positioning: a slider turns the engine between 50 degrees left and right; held within
// the target angle for long enough, the engine locks straight and the task is done. Leaving the
// zone shows the failure colour and restarts the timer. It cannot fail.
#include <functional>
#include <memory>
#include "engine/core/Ref.h"

#include "engine/core/Types.h"
#include "engine/math/Color.h"
#include "src/framework/units/AbilityInterfaces.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/PuzzleOption.h"

namespace Engine {
class Image;
class Material;
class Slider;
class Transform;
}  // namespace Engine

namespace GameWorld::Puzzles {

class EngineSliderAbility : public PuzzleCharacterAbility, public Vellumtide::UnitFramework::IPassiveAbility {
 public:
  ~EngineSliderAbility() override;

  Engine::Color wrong{0.9f, 0.25f, 0.2f, 1.0f};
  Engine::Color right{0.25f, 0.95f, 0.35f, 1.0f};
  Engine::Color grayRight{0.15f, 0.5f, 0.2f, 1.0f};
  float targetAngle = 10.0f;  // half-width of the zone, degrees
  Engine::Ref<Engine::Slider> slider;
  Engine::Ref<Engine::Image> engine;  // the engine in the 2D view
  float time = 1.5f;                  // seconds to hold inside the zone (the option sets it)
  float currentTime = 0.0f;
  Engine::Ref<Engine::Transform> modelEngine;
  std::shared_ptr<Engine::Material> material;
  Engine::Ref<Engine::Transform> modelSlider;
  std::function<float(float)> xCurve;  // slider value to the knob's sideways offset
  Engine::Vector3 startPosition{0.0f};
  float startPosYCoef = 0.894098f;
  float startPosXCoef = -0.88f;

  // The engine's angle at a slider value: 50 at 0, 0 at 0.5, -50 at 1.
  static float AngleAt(float value);
  bool InZone() const;
  // Draws a start outside [0.4, 0.6] and sets the slider to it.
  void RandomizeStart();
  void PassiveAct() override;

 protected:
  void OnActivated() override;

 private:
  void Show(const Engine::Color& colour);
  bool setUp = false;
  bool done = false;
};

// The station option of the engine positioning: opens the copy, sets its hold time and start.
class EnginePositionsPuzzle : public PuzzleOption {
 public:
  ~EnginePositionsPuzzle() override;
  float applyTimer = 1.5f;  // configured
  void Play() override;
};

}  // namespace GameWorld::Puzzles
