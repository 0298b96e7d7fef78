/*
 * Gives a test a freshly started engine and an empty journal, then hands out the abilities of one
 * character. The accessors go through `character`, which is null until Spawn sets it, so Spawn has
 * to come first; a second Spawn points them at the newer character.
 */
#pragma once
// The engine loaded with a manual clock, a log capture, and a spawned test character.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "fixtures/TestCharacter.h"
#include "support/EngineTest.h"

namespace UnitsTests {

class UnitsTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    Journal().clear();
    // Calls the virtual, so a derived fixture changes the frame length by overriding it.
    StartEngine(frameSeconds());
  }
  void TearDown() override {
    TestSupport::EngineTest::TearDown();
    Journal().clear();
  }
  virtual double frameSeconds() const { return 0.02; }

  TestCharacter* Spawn(const Engine::Template<TestCharacter>& from = CharacterTemplate()) {
    character = from.Instantiate();
    return character;
  }
  MovementAbility* movement() const { return character->GetAbility<MovementAbility>(); }
  FootstepsAbility* footsteps() const { return character->GetAbility<FootstepsAbility>(); }
  AttackAbility* attack() const { return character->GetAbility<AttackAbility>(); }
  CameraAbility* camera() const { return character->GetAbility<CameraAbility>(); }

  Engine::LogCapture log;
  TestCharacter* character = nullptr;
};

}  // namespace UnitsTests
