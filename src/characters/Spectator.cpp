#include "src/characters/Spectator.h"

#include "engine/render/Camera.h"
#include "src/characters/Character.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace Gameplay::Player {

using Vellumtide::UnitFramework::Unit;
VELLUMTIDE_LIFETIME_TYPE(Spectator, Unit<Spectator>);

Spectator::~Spectator() = default;

void Spectator::Construct() {
  SetBody(GetComponentInParent<GameWorld::Characters::Character>(true));
  Unit::Construct();
}

void Spectator::SetBody(GameWorld::Characters::Character* character) {
  _body = character;
  _camera = character != nullptr ? character->GetComponentInChildren<Engine::Camera>(true) : nullptr;
}

void Spectator::AddDeactivator(Engine::Object* deactivator) {
  if (deactivator == nullptr) return;
  for (const auto& existing : deactivators) {
    if (existing.get() == deactivator) return;
  }
  deactivators.emplace_back(deactivator);
  if (deactivators.size() == 1 && _camera != nullptr) _camera->gameObject()->SetActive(false);
}

void Spectator::RemoveDeactivator(Engine::Object* deactivator) {
  for (std::size_t i = 0; i < deactivators.size(); ++i) {
    if (deactivators[i].get() != deactivator) continue;
    if (i + 1 < deactivators.size()) deactivators[i] = deactivators.back();
    deactivators.pop_back();
    if (deactivators.empty() && _camera != nullptr) _camera->gameObject()->SetActive(true);
    return;
  }
}

}  // namespace Gameplay::Player
