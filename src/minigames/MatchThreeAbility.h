#pragma once
// Three-in-a-row: nine pieces of three kinds on a 3 x 3 board, each column shuffled vertically
// at opening (never already solved); a swipe up or down swaps a piece with its neighbour; solved
// when every row holds three pieces of one kind. It cannot fail.
#include <memory>
#include <vector>
#include "engine/core/Ref.h"

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "src/framework/units/AbilityInterfaces.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Engine {
class Camera;
class Material;
class Renderer;
class Transform;
}  // namespace Engine

// The kind of a three-in-a-row piece.
class MatchElement : public Engine::Behaviour {
 public:
  int id = 0;  // configured
};

namespace GameWorld::Puzzles {

class MatchThreeAbility : public PuzzleCharacterAbility, public Vellumtide::UnitFramework::IPassiveAbility {
 public:
  ~MatchThreeAbility() override;
  static constexpr float kSwapRate = 4.0f;        // progress per second of a swap
  static constexpr float kSettleSeconds = 0.25f;  // the pause after a swap
  static constexpr int kMaxShuffles = 64;

  Engine::Ref<Engine::Camera> targetCamera;  // configured
  int puzzleLayer = kPuzzleMask;
  Engine::Ref<Engine::Renderer> lights;  // its second material (or its only one) shows the solved state
  std::shared_ptr<Engine::Material> enable, disable;
  std::vector<Engine::Transform*> positions;  // nine slots, 3 x row + column, rows from the top
  std::vector<MatchElement*> elements;        // elements[k] is the piece in slot k
  Engine::Ref<MatchElement> targetElement;
  Engine::Ref<MatchElement> selected;
  float minDistance = 40.0f;  // pixels (configured)
  Engine::Vector3 startPos{0.0f};
  bool up = true;
  bool interactable = false;

  void MixColumnsElements();
  void MouseDown();
  void MouseUp();
  void MoveElements(MatchElement* first, Engine::Vector3 firstPos, MatchElement* second, Engine::Vector3 secondPos);
  bool GetStatus() const;
  void Check();
  void PassiveAct() override;

 protected:
  void OnActivated() override;

 private:
  void SortBySibling();
  void AdvanceSwap();
  int IndexOf(const MatchElement* element) const;

  // The swap now running.
  struct Swap {
    Engine::Ref<MatchElement> first;
    Engine::Ref<MatchElement> second;
    Engine::Vector3 firstTo{0.0f}, secondTo{0.0f};
    float progress = 0.0f;
    float settle = -1.0f;  // >= 0 while pausing after the swap
  } swap;
  bool swapping = false;
  bool setUp = false;
};

}  // namespace GameWorld::Puzzles
