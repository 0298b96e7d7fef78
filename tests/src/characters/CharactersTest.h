#pragma once
// The engine with a manual 20 ms frame, a quiet log, an offline network session for networked
// copies, and helpers that build characters from the real templates.
#include <gtest/gtest.h>

#include <memory>

#include "content/characters/CharacterTemplates.h"
#include "engine/core/Log.h"
#include "src/characters/Character.h"
#include "src/networking/NetworkSession.h"
#include "support/EngineTest.h"

namespace CharactersTests {

using GameWorld::Characters::Character;

class CharactersTest : public TestSupport::EngineTest {
 protected:
  static constexpr float kFrame = 0.02f;
  static constexpr int kLocalActor = 1;

  void SetUp() override;
  void TearDown() override;

  // A character that is not networked (counts as the local player's).
  Character* SpawnPlain(const Engine::Vector3& at = Engine::Vector3(0.0f));
  // A networked copy owned by `owner`; it is the local player's when owner == kLocalActor.
  Character* SpawnNetworked(int owner, const Engine::Vector3& at = Engine::Vector3(0.0f));
  // What the lobby does for another player's copy.
  Character* SpawnRemote(int owner, const Engine::Vector3& at = Engine::Vector3(0.0f));
  // What the lobby does for the local player: the character, then its spectator and brain.
  Character* SpawnLocalPlayer(const Engine::Vector3& at = Engine::Vector3(0.0f));

  Engine::LogCapture log;
  std::unique_ptr<Gameplay::Networking::NetworkSession> session;
  int nextViewId = 1001;
};

}  // namespace CharactersTests
