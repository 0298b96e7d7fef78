#pragma once
// Starts the engine for one test on a clock that moves only when told, and shuts it down after,
// so every test begins with fresh engine and registry statics.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace FrameworkTests {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Plain messages ("Lifetime initialized" at every start) stay out of the test output.
    Engine::Debug::SetStderrMinimum(Engine::LogType::Warning);
    Engine::Time::SetClock(&clock_);
    Engine::RuntimeOptions options;
    options.headless = true;
    options.fast = true;
    options.seeded = true;
    options.seed = 7;
    Engine::Runtime::Initialize(options);
  }
  void TearDown() override { Engine::Runtime::Shutdown(); }

  // One engine frame that lasts `seconds` of real time.
  void Frame(double seconds = 0.02) {
    clock_.Advance(seconds);
    Engine::Runtime::Tick();
  }
  void Frames(int count, double seconds = 0.02) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }

  Engine::ManualClock clock_;
};

}  // namespace FrameworkTests
