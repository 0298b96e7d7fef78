/*
 * Builds the characters that the character tests run on: plain, networked, remote and local
 * player. The remote and local helpers both start from a networked copy and then hang further
 * templates under its transform. Networked copies are tied to the session made in SetUp, so it has
 * to exist before the first of them and must outlast the engine's teardown.
 */
#include "CharactersTest.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "src/characters/Brain.h"
#include "src/characters/RemoteCharacterController.h"
#include "src/characters/Spectator.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkSession.h"

namespace CharactersTests {

using GameWorld::Characters::RemoteCharacterController;

void CharactersTest::SetUp() {
  StartEngine(kFrame);
  session = std::make_unique<Gameplay::Networking::NetworkSession>(false);
  Step();  // time reads one frame from here on
}

void CharactersTest::TearDown() {
  // The copies' views unregister from the session as the engine destroys them.
  TestSupport::EngineTest::TearDown();
  session.reset();
}

Character* CharactersTest::SpawnPlain(const Engine::Vector3& at) {
  return GameWorld::Characters::CharacterTemplate().Instantiate(at, Engine::Quaternion(1, 0, 0, 0));
}

Character* CharactersTest::SpawnNetworked(int owner, const Engine::Vector3& at) {
  // As the session builds copies: inactive, with the view added before anything wakes.
  Character* character = GameWorld::Characters::CharacterTemplate().InstantiateInactiveT();
  // Set while the object is still inactive, so whatever wakes later already finds the spawn
  // position.
  character->transform()->set_position(at);
  Service::NetObject info;
  info.viewId = nextViewId++;
  info.owner = owner;
  // Owner 1 equals kLocalActor and makes the copy the local player's; owner 2 makes it somebody
  // else's.
  info.isMine = owner == kLocalActor;
  info.templateName = GameWorld::Characters::kCharacterTemplateName;
  character->gameObject()->AddComponent<Gameplay::Networking::NetworkObject>(*session, info);
  character->gameObject()->SetActive(true);
  return character;
}

Character* CharactersTest::SpawnRemote(int owner, const Engine::Vector3& at) {
  Character* character = SpawnNetworked(owner, at);
  // A static member, so it must name this character before Instantiate builds the controller.
  RemoteCharacterController::ConstructorCharacter = character;
  GameWorld::Characters::RemoteControllerTemplate().Instantiate(character->transform());
  return character;
}

Character* CharactersTest::SpawnLocalPlayer(const Engine::Vector3& at) {
  Character* character = SpawnNetworked(kLocalActor, at);
  GameWorld::Characters::SpectatorTemplate().Instantiate(character->transform());
  GameWorld::Characters::BrainTemplate().Instantiate(character->transform());
  return character;
}

}  // namespace CharactersTests
