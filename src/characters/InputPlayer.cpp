/*
 * Feeds the local player's controls into the body's InputAbility. Polling starts when that ability
 * appears on the brain's body and stops when it is disposed or this ability is deactivated. On
 * each update the axes are turned from camera space to the floor and passed on, followed by any
 * button presses. It also becomes the activator source for an impostor ability added to the same
 * body, and follows the spectator's camera as rigs come and go.
 */
#include "src/characters/InputPlayer.h"

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "src/characters/Brain.h"
#include "src/characters/InputAbility.h"
#include "src/characters/OperatorAbility.h"
#include "src/characters/Spectator.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"
#include "src/framework/units/AbilityTypeKey.h"
#include "src/framework/units/ActiveComponentExtensions.h"
#include "src/hud/VirtualInput.h"

namespace Gameplay::Player {

using GameWorld::Characters::Character;
using GameWorld::Characters::InputAbility;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates;
using Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates;
using Vellumtide::UnitFramework::Ability;
using Vellumtide::UnitFramework::IAbility;

VELLUMTIDE_LIFETIME_TYPE(InputPlayer, Ability<Brain>, ILifetimePerceiver<InputAbility>,
                         ILifetimePerceiver<OperatorAbility>);

InputPlayer::~InputPlayer() = default;

Character* InputPlayer::Body() const {
  Brain* brain = Unit();
  return brain != nullptr ? brain->Body() : nullptr;
}

// Compares the type's short name, so renaming the class would silently stop impostor abilities
// from being activated here.
bool InputPlayer::IsImposterAbility(const IAbility<Character>& ability) {
  return Vellumtide::UnitFramework::ShortTypeName(typeid(ability)) == "ImposterAbility";
}

void InputPlayer::OnInitialized(InputAbility* input) {
  Character* body = Body();
  // This is told about other characters' input abilities too; only the one on the brain's own body
  // is used.
  if (body == nullptr || input->Unit() != body) return;
  inputBase = input;
  EnableUpdates(this);
  if (!subscribed) {
    body->AbilityAdded.Add(this, &InputPlayer::OnAbilityAdded);
    subscribed = true;
  }
}

void InputPlayer::OnDisposed(InputAbility* input) {
  // Another character's input going away must not stop the local controls.
  if (input != inputBase.get()) return;
  if (Character* body = Body(); body != nullptr && subscribed)
    body->AbilityAdded.Remove(this, &InputPlayer::OnAbilityAdded);
  subscribed = false;
  inputBase = nullptr;
  DisableUpdates(this);
}

// Hears only of abilities added after the subscription in OnInitialized, and checks the owner
// before activating.
void InputPlayer::OnAbilityAdded(IAbility<Character>* ability) {
  if (ability == nullptr || !IsImposterAbility(*ability)) return;
  Character* body = Body();
  if (body == nullptr || ability->Unit() != body) return;
  if (auto* active = dynamic_cast<Vellumtide::UnitFramework::IActiveAbility*>(ability)) {
    // The only activator an impostor ability ever gets: only the local player's one runs.
    Vellumtide::UnitFramework::AddActivator(active, Unit());
  }
}

void InputPlayer::OnInitialized(OperatorAbility* rig) {
  Spectator* spectator = rig->Unit();
  if (spectator != nullptr && spectator->Camera() != nullptr) camera = spectator->Camera()->transform();
}

void InputPlayer::OnDisposed(OperatorAbility* rig) {
  Spectator* spectator = rig->Unit();
  // Cleared only if this rig's camera is the one in use, so a newer rig's camera is not lost when
  // an older rig goes.
  if (spectator != nullptr && spectator->Camera() != nullptr && camera.get() == spectator->Camera()->transform()) {
    camera = nullptr;
  }
}

void InputPlayer::OnDeactivated() {
  Ability::OnDeactivated();
  DisableUpdates(this);
}

void InputPlayer::OnUpdate() {
  if (inputBase == nullptr) return;
  const float x = UniversalInputManager::GetAxis("Horizontal");
  const float y = UniversalInputManager::GetAxis("Vertical");
  Engine::Vector3 direction(x, 0.0f, y);
  if (camera != nullptr) {
    // Screen-up on the joystick walks away from the camera along the floor.
    direction = camera->TransformDirection(direction);
    const Engine::Vector3 up = Unit() != nullptr ? Unit()->transform()->up() : Engine::kVectorUp;
    // Removes the camera's tilt. Looking 45 degrees down along z, stick-up becomes (0, -0.71,
    // 0.71); the turn that brings the camera's up onto the body's up makes it (0, 0, 1), so
    // walking speed does not depend on the tilt. Without a camera the axes are used as world
    // directions.
    direction = Engine::Quat::Rotate(Engine::Quat::FromToRotation(camera->up(), up), direction);
  }
  // Sent on every update, even when zero, so listeners learn that the stick was released.
  inputBase->SetMovetDirection(direction);
  if (UniversalInputManager::GetButtonDown("Use")) inputBase->Use();
  if (UniversalInputManager::GetButtonDown("Report")) inputBase->Report();
  if (UniversalInputManager::GetButtonDown("Attack")) inputBase->Attack();
  if (UniversalInputManager::GetButtonDown("Sabotage")) inputBase->Sabotage();
}

}  // namespace Gameplay::Player
