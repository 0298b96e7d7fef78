/*
 * Finds the character above it and that character's camera, and keeps the camera off while at
 * least one deactivator is registered. The first one added switches the camera off and starts the
 * per-frame watch; when the last one is removed or found destroyed, CameraOn switches it back and
 * ends the watch.
 */
#include "src/characters/Spectator.h"

#include "engine/render/Camera.h"
#include "src/characters/Character.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"

namespace Gameplay::Player {

using Vellumtide::UnitFramework::Unit;
VELLUMTIDE_LIFETIME_TYPE(Spectator, Unit<Spectator>);

Spectator::~Spectator() {
  // The time manager was given a pointer to a member of this object, so it must be unregistered
  // before that member goes.
  StopWatching();
}

void Spectator::Construct() {
  // Set before the base construction, so code run from there already finds the body and camera.
  SetBody(GetComponentInParent<GameWorld::Characters::Character>(true));
  Unit::Construct();
}

void Spectator::SetBody(GameWorld::Characters::Character* character) {
  _body = character;
  _camera = character != nullptr ? character->GetComponentInChildren<Engine::Camera>(true) : nullptr;
}

void Spectator::Dispose() {
  Unit::Dispose();
  StopWatching();
}

void Spectator::Destroy() {
  Unit::Destroy();
  StopWatching();
}

void Spectator::AddDeactivator(Engine::Object* deactivator) {
  if (deactivator == nullptr) return;
  // Destroyed entries must go first, or the size test below would count them.
  DropDestroyed();
  for (const auto& existing : deactivators) {
    if (existing.get() == deactivator) return;
  }
  deactivators.emplace_back(deactivator);
  // With others already registered, the camera is off and the watch is running.
  if (deactivators.size() != 1) return;
  if (_camera != nullptr) _camera->gameObject()->SetActive(false);
  StartWatching();
}

void Spectator::RemoveDeactivator(Engine::Object* deactivator) {
  if (deactivator == nullptr) return;
  // Remembered because the purge itself may empty the list; the camera then has to come on even if
  // the given object is not found.
  const bool dropped = DropDestroyed();
  for (std::size_t i = 0; i < deactivators.size(); ++i) {
    if (deactivators[i].get() != deactivator) continue;
    // The last entry fills the gap, as the order carries no meaning.
    if (i + 1 < deactivators.size()) deactivators[i] = deactivators.back();
    deactivators.pop_back();
    if (deactivators.empty()) CameraOn();
    return;
  }
  if (dropped && deactivators.empty()) CameraOn();
}

void Spectator::DeactivatorWatch::OnUpdate() {
  if (owner_.DropDestroyed() && owner_.deactivators.empty()) owner_.CameraOn();
  if (owner_.deactivators.empty()) owner_.StopWatching();
}

int Spectator::DeactivatorWatch::GetInstanceID() const {
  // The spectator itself is never registered with the time manager: its id is free to use.
  return owner_.Engine::Object::GetInstanceID();
}

bool Spectator::DropDestroyed() {
  const std::size_t before = deactivators.size();
  std::erase_if(deactivators, [](const Engine::Ref<Engine::Object>& d) { return d.get() == nullptr; });
  return deactivators.size() != before;
}

void Spectator::CameraOn() {
  if (_camera != nullptr) _camera->gameObject()->SetActive(true);
  StopWatching();
}

void Spectator::StartWatching() {
  if (watching_) return;
  watching_ = true;
  Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates(&watch_);
}

void Spectator::StopWatching() {
  // The flag makes repeated calls harmless: CameraOn, Dispose, Destroy and the destructor may
  // follow one another.
  if (!watching_) return;
  watching_ = false;
  Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates(&watch_);
}

}  // namespace Gameplay::Player
