#pragma once
// The impostor role. The match adds it to every impostor's character on every device; it runs
// only on the impostor's own device (the local player's controller is its only activator).
// While it runs it keeps the living crewmates within the room's kill distance as candidates, in
// the order they came into reach; once the kill cooldown has run out the one nearest in front in
// plain line of sight is the target: highlighted, and "Attack" kills it. It shows the cooldown on
// the attack button, sets the impostor's vision radius, and marks fellow impostors (red
// nicknames, the impostor look) on an impostor's screen. "Sabotage" is shown but stays disabled
// until the ship has a sabotage map.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "src/characters/CharacterAbility.h"
#include "src/characters/GhostAbility.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/AbilityInterfaces.h"

namespace Engine {
class Material;
class Renderer;
}  // namespace Engine
namespace Gameplay::UI {
class InputButtonAbility;
class UICharacter;
}  // namespace Gameplay::UI

namespace GameWorld::Characters {

class InteractAbility;

class ImposterAbility : public CharacterAbility,
                        public IRemoteAbility,
                        public Vellumtide::UnitFramework::IPassiveAbility,
                        public Vellumtide::UnitFramework::IActiveAbility,
                        public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::UI::UICharacter>,
                        public Vellumtide::LifetimeManagement::ILifetimePerceiver<ImposterAbility> {
 public:
  static constexpr std::size_t kMaxCandidates = 64;
  // World units of vision per step of the room's vision setting.
  static constexpr float kVisionUnit = 5.0f;

  ~ImposterAbility() override;

  // Configured: the HUD buttons' virtual names, the highlight, the line-of-sight layers.
  std::string attackInput = "Attack";
  std::string sabotageInput = "Sabotage";
  std::shared_ptr<Engine::Material> targetMaterial;
  // Ghosts float on their own layer and hide nobody: a ghost standing between the impostor and a
  // crewmate must not shield the crewmate.
  int mask = ~((1 << 2) | (1 << kGhostLayer));

  // Seconds until a kill is possible; counts down below zero.
  float currentCooldown = 0.0f;
  bool haveTarget = false;

  // The room's values (defaults without a room): kill cooldown (s), kill reach (world units),
  // impostor vision radius (world units).
  float KillCooldown() const;
  float KillDistance() const;
  float VisionRadius() const;
  float NormilizeCooldown() const;

  Character* targetCharacter() const { return target_.get(); }
  std::vector<Character*> Candidates() const;

  // The "Attack" press: kills the target, if any, and restarts the cooldown.
  void Attack();
  // The "Sabotage" press: nothing until the ship has a sabotage map (the button stays disabled).
  void Sabotage();

  void PassiveAct() override;

  void OnInitialized(Gameplay::UI::UICharacter* ui) override;
  void OnDisposed(Gameplay::UI::UICharacter* ui) override;
  void OnInitialized(ImposterAbility* other) override;
  void OnDisposed(ImposterAbility* other) override;

  // Whether `other` may be a victim: a living character with a death ability and no impostor role.
  static bool IsVictim(const Character* self, Character* other);

 protected:
  void OnActivated() override;
  void OnDeactivated() override;
  void Dispose() override;

 private:
  void TakeButtons(Gameplay::UI::UICharacter* ui);
  void ReleaseButtons();
  void RefreshCandidates();
  void ShowCooldown();
  void Highlight(Character* chosen);
  void RestoreHighlight();
  void ClearTarget();
  void MarkImpostors();

  std::vector<Engine::Ref<Character>> characters;
  Engine::Ref<Character> target_;
  Engine::Ref<Engine::Renderer> targetRenderer;
  std::shared_ptr<Engine::Material> previousMaterial;
  Engine::Ref<Gameplay::UI::InputButtonAbility> attackButton;
  Engine::Ref<Gameplay::UI::InputButtonAbility> sabotageButton;
  Engine::Ref<InteractAbility> interactAbility;
  bool subscribed = false;
};

}  // namespace GameWorld::Characters
