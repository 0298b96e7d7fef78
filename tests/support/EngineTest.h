#pragma once
// A test fixture that loads the engine with a manual clock and unloads it afterwards,
// so every test starts from an empty world.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace TestSupport {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEngine(0.02); }
  void TearDown() override { Engine::Runtime::Shutdown(); }

  void StartEngine(double frameSeconds) {
    Engine::RuntimeOptions options;
    options.fixedDt = frameSeconds;
    options.fast = true;
    options.seeded = true;
    options.seed = 1234;
    Engine::Runtime::Initialize(options);
  }
  // Runs whole frames of the main loop.
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Engine::Runtime::Tick();
  }
};

}  // namespace TestSupport
