/*
 * When a spectator appears, the label takes its camera, gains it as activator, leaves the
 * character's hierarchy and gets its text. PassiveAct then only copies the character's position
 * and turns the text. Because a detached label no longer goes with the character's hierarchy,
 * Dispose has to destroy it.
 */
#include "src/characters/NicknameAbility.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/TextRenderer.h"
#include "src/characters/Spectator.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/units/ActiveComponentExtensions.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkSession.h"
#include "src/networking/NetworkingPlayer.h"

namespace GameWorld::Characters {

using Gameplay::Player::Spectator;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::UnitFramework::IActiveAbility;
using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(NicknameAbility, CharacterAbility, IPassiveAbility, IActiveAbility,
                         ILifetimePerceiver<Spectator>);

NicknameAbility::~NicknameAbility() = default;

std::string NicknameAbility::OwnerNickname(const Character& character) {
  const int owner = character.OwnerActorNumber();
  // A negative number means there is no owner to look up, so the name is empty.
  if (owner < 0) return {};
  // The room's player models first; the service's own list when the lobby has none yet.
  for (Gameplay::Networking::NetworkingPlayer* player : Lifetime::GetList<Gameplay::Networking::NetworkingPlayer>()) {
    // The first model with the owner's number decides, even if its nickname is empty; the
    // service's list is then not consulted.
    if (player != nullptr && player->id == owner) return player->nickname;
  }
  if (Gameplay::Networking::NetworkObject* view = character.View()) {
    for (const Service::PlayerInfo& info : view->View().Session().client().Players()) {
      if (info.actor == owner) return info.nickname;
    }
  }
  return {};
}

void NicknameAbility::OnInitialized(Spectator* spectator) {
  camera = spectator->Camera();
  Vellumtide::UnitFramework::AddActivator(this, spectator);
  // Detached so it can face the camera freely; it follows its character in PassiveAct.
  transform()->SetParent(nullptr, true);
  // Comes after the detaching, when the label is a root object of its own and would otherwise be
  // lost with its scene.
  Engine::DontDestroyOnLoad(gameObject());
  if (text != nullptr && Unit() != nullptr) text->set_text(OwnerNickname(*Unit()));
}

void NicknameAbility::OnDisposed(Spectator* spectator) {
  Vellumtide::UnitFramework::RemoveActivator(this, spectator);
  // A camera taken from another spectator in the meantime is kept.
  if (camera.get() == spectator->Camera()) camera = nullptr;
}

void NicknameAbility::PassiveAct() {
  Character* body = Unit();
  if (body == nullptr) return;
  if (camera != nullptr && text != nullptr) {
    // Uses the camera's viewing direction, not the line from label to camera, so all labels stay
    // parallel to the screen instead of fanning out toward its edges.
    text->transform()->set_rotation(Engine::Quat::LookRotation(camera->transform()->forward()));
  }
  transform()->set_position(body->transform()->position());
}

void NicknameAbility::Dispose() {
  CharacterAbility::Dispose();
  // No longer a child of the character: it goes with its character's disposal.
  Character* body = Unit();
  // A label that is still attached, as when no spectator ever appeared, is left to go with the
  // character's hierarchy. A missing character counts as detached.
  if (body == nullptr || !transform()->IsChildOf(body->transform())) Engine::Object::Destroy(gameObject());
}

}  // namespace GameWorld::Characters
