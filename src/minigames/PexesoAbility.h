#pragma once
// Colour pairs: twelve physical buttons in six colour pairs, laid out in random order; a tap
// selects a button (its pair's sound plays), a tap on its partner matches the pair, which dims
// and locks; solved when all six pairs are matched. It cannot fail.
#include <array>
#include <memory>
#include <vector>
#include "engine/core/Ref.h"

#include "engine/math/Color.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine
namespace GameWorld::Physic::UI {
class PhysicButton;
}

namespace GameWorld::Puzzles {

class PexesoAbility : public PuzzleCharacterAbility {
 public:
  using PhysicButton = GameWorld::Physic::UI::PhysicButton;
  static constexpr int kPairs = 6;
  ~PexesoAbility() override;

  struct Pexeso {
    bool isSetuped = false;  // matched
    Engine::Ref<PhysicButton> firstElement;
    Engine::Ref<PhysicButton> secondElement;
    std::shared_ptr<Engine::AudioClip> clip;
  };

  std::array<Engine::Color, kPairs> colors{};                    // configured
  std::array<std::shared_ptr<Engine::AudioClip>, kPairs> clips;  // configured
  std::vector<Pexeso> pexesos;
  Engine::Ref<PhysicButton> targetButton;    // the partner of the last tapped button
  Engine::Ref<PhysicButton> previousButton;  // the last tapped button
  Engine::Ref<Engine::AudioSource> source;

  void TapButton(PhysicButton* currentButton);
  // The pair holding a button (null when none does).
  const Pexeso* PairOf(const PhysicButton* button) const;
  int MatchedPairs() const;

 protected:
  void OnActivated() override;

 private:
  bool setUp = false;
};

}  // namespace GameWorld::Puzzles
