#pragma once
// Network restart: a row of sliders sweeps back and forth one at a time; a tap while the moving
// slider is inside its highlighted zone locks it and starts the next; a tap outside closes the
// minigame unsolved (the one minigame a player can fail). All locked: solved.
#include <memory>
#include <vector>
#include "engine/core/Ref.h"

#include "src/framework/units/AbilityInterfaces.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Engine {
class AudioClip;
class Material;
class Renderer;
class Transform;
}  // namespace Engine
namespace GameWorld::Physic::UI {
class PhysicButton;
}

namespace GameWorld::Puzzles {

class RestartInternetAbility : public PuzzleCharacterAbility, public Vellumtide::UnitFramework::IPassiveAbility {
 public:
  ~RestartInternetAbility() override;
  static constexpr float kZoneShift = 0.07f;  // a zone moves by up to this much at opening

  float speed = 0.5f;  // slider values per second
  float targetValue = 0.5f;
  Engine::Ref<Engine::Transform> startSlider;  // world x of value 0
  Engine::Ref<Engine::Transform> endSlider;    // world x of value 1
  std::vector<Engine::Renderer*> sliders;
  std::vector<Engine::Transform*> enablingPos;  // per slider, children 0 and 1 mark the zone's ends
  std::vector<float> sliderValues;
  bool side = false;  // true: increasing
  int index = 0;      // the slider now moving
  std::shared_ptr<Engine::Material> wrong, enableTime, right;
  Engine::Ref<GameWorld::Physic::UI::PhysicButton> tapInternetSlider;
  std::shared_ptr<Engine::AudioClip> lockSound, missSound;

  void OnTapInternetSlider();
  void Value(Engine::Renderer* mesh, float value);
  float Value(const Engine::Transform* pos) const;
  float Value(const Engine::Renderer* mesh) const;
  // The zone of a slider, lower and higher value.
  float ZoneLow(std::size_t i) const;
  float ZoneHigh(std::size_t i) const;
  bool InZone(std::size_t i) const;
  void PassiveAct() override;

 protected:
  void OnActivated() override;

 private:
  void Play(const std::shared_ptr<Engine::AudioClip>& clip);
  bool setUp = false;
  bool reported = false;
};

}  // namespace GameWorld::Puzzles
