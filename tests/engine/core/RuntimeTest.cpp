/*
 * Drives the engine runtime directly, without a fixture, so each test pairs Initialize with
 * Shutdown itself. Covered are startup hooks, the order and lifetime of frame hooks, how Run ends
 * and what it returns, and the JSON log file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

// Grows with every Initialize in the process, other tests included, so it is compared with an
// earlier reading and not with a fixed number.
int g_loads = 0;
void CountLoad() {
  ++g_loads;
}
ENGINE_ON_LOAD(CountLoad);

Engine::RuntimeOptions Options(int frames) {
  Engine::RuntimeOptions o;
  o.fixedDt = 0.02;
  o.frames = frames;
  o.seeded = true;
  o.seed = 7;
  return o;
}

TEST(RuntimeTest, StartupHooksRunOnEachLoadAndFramesOptionQuitsCleanly) {
  const int before = g_loads;
  Engine::Runtime::Initialize(Options(3));
  EXPECT_EQ(g_loads, before + 1);
  std::vector<std::string> phases;
  Engine::Runtime::AddHook(Engine::FramePhase::Render, [&] { phases.push_back("render"); });
  Engine::Runtime::AddHook(Engine::FramePhase::PollEvents, [&] { phases.push_back("poll"); });
  // Added last but called first: the lower order value puts it ahead of the other PollEvents hook.
  Engine::Runtime::AddHook(
      Engine::FramePhase::PollEvents, [&] { phases.push_back("poll-first"); }, -1);
  EXPECT_EQ(Engine::Runtime::Run(), 0);
  // Three hooks in each of three frames make 9 calls.
  EXPECT_EQ(phases.size(), 9u);
  EXPECT_EQ(phases[0], "poll-first");
  EXPECT_EQ(phases[1], "poll");
  EXPECT_EQ(phases[2], "render");
  Engine::Runtime::Shutdown();
  Engine::Runtime::Initialize(Options(1));
  EXPECT_EQ(g_loads, before + 2);
  Engine::Runtime::Run();
  EXPECT_EQ(phases.size(), 9u) << "hooks are dropped at shutdown";
  Engine::Runtime::Shutdown();
}

TEST(RuntimeTest, QuitCarriesTheExitCodeAndHookExceptionsAreContained) {
  // With -1 no frame count ends the run, so Run returns through the Quit call in the hook.
  Engine::Runtime::Initialize(Options(-1));
  Engine::LogCapture log;
  int frames = 0;
  Engine::Runtime::AddHook(Engine::FramePhase::AfterUpdate, [&] {
    if (++frames == 2) Engine::Application::Quit(5);
    // Also thrown in the frame that calls Quit: both exceptions are logged, and the exit code 5
    // still comes through.
    throw std::runtime_error("hook failed");
  });
  EXPECT_EQ(Engine::Runtime::Run(), 5);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(log.Count(Engine::LogType::Exception, "hook failed"), 2);
  Engine::Runtime::Shutdown();
}

TEST(RuntimeTest, JsonLogWritesOneObjectPerLineWithContext) {
  const std::string path = ::testing::TempDir() + "/engine-log.jsonl";
  // A file left by an earlier run could add lines to the count below.
  std::remove(path.c_str());
  Engine::RuntimeOptions o = Options(1);
  o.logJson = path;
  Engine::Runtime::Initialize(o);
  Engine::LogCapture quiet;
  // The quotes in the name have to be escaped in the file, or parsing the line would throw.
  Engine::GameObject* go = Engine::GameObject::Create("Context \"quoted\"");
  Engine::Debug::LogError("something failed", go);
  Engine::Debug::Log("plain");
  // The engine is shut down before the file is read, so the log is no longer being written.
  Engine::Runtime::Shutdown();
  std::ifstream in(path);
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["type"], "error");
  EXPECT_EQ(lines[0]["message"], "something failed");
  EXPECT_EQ(lines[0]["context"]["name"], "Context \"quoted\"");
  EXPECT_EQ(lines[1]["type"], "message");
  EXPECT_FALSE(lines[1].contains("context"));
}

}  // namespace
