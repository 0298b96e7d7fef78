/*
 * Checks what a log entry looks like on the terminal and what it keeps about its context object.
 * The first test captures stderr; the second reads the entry back through a LogCapture.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace {

// One terminal line per entry: the context's name in parentheses only when there is a name to show.
TEST(LogTest, TerminalLineShowsTheContextOnlyWhenItHasAName) {
  Engine::Object named;
  named.set_name("Networking");
  Engine::Object unnamed;
  struct Case {
    const Engine::Object* context;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "[message] Joined room 4NRZUZ\n"},
      {&unnamed, "[message] Joined room 4NRZUZ\n"},
      {&named, "[message] Joined room 4NRZUZ (Networking)\n"},
  };
  // Terminal output must be on, or the captures below would come back empty.
  Engine::Debug::SetStderr(true);
  for (const Case& c : cases) {
    // A capture is opened and closed for each case, so the string holds exactly one entry.
    testing::internal::CaptureStderr();
    Engine::Debug::Log("Joined room 4NRZUZ", c.context);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
  }
}

TEST(LogTest, EntryKeepsTheContextIdEvenWithoutAName) {
  Engine::Object unnamed;
  Engine::LogCapture log;
  Engine::Debug::LogWarning("odd", &unnamed);
  ASSERT_EQ(log.entries().size(), 1u);
  // The name is empty, so the id is what still ties the entry to its object.
  EXPECT_EQ(log.entries()[0].contextId, unnamed.GetInstanceID());
  EXPECT_EQ(log.entries()[0].type, Engine::LogType::Warning);
}

}  // namespace
