#pragma once
// The local character's reach for usable objects. Its object carries a trigger collider (the
// reach); objects entering it become candidates when the character's role may use them. Every
// frame the candidate nearest in front of the character that is in plain line of sight becomes
// the target: highlighted, and the HUD "Use" button takes presses. "Use" uses the target.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "src/characters/CharacterAbility.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/AbilityInterfaces.h"

namespace Engine {
class Collider;
class Material;
class Renderer;
}  // namespace Engine
namespace Gameplay::UI {
class InputButtonAbility;
class UICharacter;
}  // namespace Gameplay::UI
namespace GameWorld::Interactable {
class InteractableObject;
}

namespace GameWorld::Characters {

class InteractAbility : public CharacterAbility,
                        public Vellumtide::UnitFramework::IPassiveAbility,
                        public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::UI::UICharacter> {
 public:
  // Candidates kept at once; a crowded corner cannot grow the list without end.
  static constexpr std::size_t kMaxCandidates = 64;

  ~InteractAbility() override;

  // Raised after each use.
  Engine::Event<InteractAbility*, Interactable::InteractableObject*> Interacted;

  std::string inputName = "Use";  // the HUD button that belongs to it (configured)
  Engine::Ref<Gameplay::UI::InputButtonAbility> inputButton;
  std::shared_ptr<Engine::Material> targetMaterial;                      // the highlight (configured)
  Engine::Color highlightTint = Engine::Color(1.0f, 0.85f, 0.2f, 1.0f);  // mixed into the target's colour
  std::shared_ptr<Engine::Material> previousMaterial;
  bool haveTarget = false;
  int mask = ~0;  // layers the line-of-sight ray sees (configured)

  Interactable::InteractableObject* targetObject() const { return targetObject_.get(); }
  // The candidates in the order they entered.
  std::vector<Interactable::InteractableObject*> Candidates() const;

  // The "Use" press: uses the target, if any.
  void Interact();
  // The candidate filter, as the trigger applies it (tests and stations placed inside the reach).
  void Consider(Engine::Collider* other);
  void Forget(Engine::Collider* other);

  void PassiveAct() override;
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerExit(Engine::Collider* other) override;

  void OnInitialized(Gameplay::UI::UICharacter* ui) override;
  void OnDisposed(Gameplay::UI::UICharacter* ui) override;

  // True when the character carries the impostor role.
  static bool IsImposter(Character* character);

 protected:
  void OnActivated() override;
  void OnDeactivated() override;
  void Dispose() override;

 private:
  struct Candidate {
    Engine::Ref<Interactable::InteractableObject> object;
    Engine::Ref<Engine::Collider> collider;
  };
  void SetButtonInteractable(bool value);
  void Highlight(Interactable::InteractableObject* chosen);
  void RestoreHighlight();
  void ClearTarget();

  std::vector<Candidate> interactableObjects;
  Engine::Ref<Interactable::InteractableObject> targetObject_;
  Engine::Ref<Engine::Renderer> targetRenderer;
  bool subscribed = false;
};

}  // namespace GameWorld::Characters
