/*
 * Passes input calls on to subscribers as events. Activity is checked on every call, so
 * deactivating the ability silences movement and buttons together while the subscriptions stay in
 * place for when it is active again.
 */
#include "src/characters/InputAbility.h"

#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Characters {

VELLUMTIDE_LIFETIME_TYPE(InputAbility, CharacterAbility);

InputAbility::~InputAbility() = default;

void InputAbility::SetMovetDirection(const Engine::Vector3& direction) {
  if (IsActive() && !OnMoveDirection.empty()) OnMoveDirection.Invoke(direction);
}

void InputAbility::SetRightDirection(const Engine::Vector3& direction) {
  if (IsActive() && !OnLookDirection.empty()) OnLookDirection.Invoke(direction);
}

void InputAbility::Raise(const InputClick& click) const {
  if (IsActive() && !click.empty()) click.Invoke();
}

void InputAbility::Use() {
  Raise(OnUsed);
}
void InputAbility::Report() {
  Raise(OnReport);
}
void InputAbility::Attack() {
  Raise(OnAttack);
}
void InputAbility::Sabotage() {
  Raise(OnSabotage);
}

// Empties every event, so nothing subscribed here can be called through this relay after disposal.
void InputAbility::Dispose() {
  CharacterAbility::Dispose();
  OnMoveDirection.Clear();
  OnLookDirection.Clear();
  OnReport.Clear();
  OnUsed.Clear();
  OnAttack.Clear();
  OnSabotage.Clear();
}

}  // namespace GameWorld::Characters
