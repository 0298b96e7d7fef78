/*
 * Runs real short-lived programs through ChildProcesses and checks how their endings are judged as
 * a set. Each test starts children, lets WaitAll reap them, then reads AllSucceeded and, in two
 * tests, TakeEnded.
 */
#include "apps/stowaway-bot/ChildProcesses.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

namespace {

// Polls Reap every 10 ms for up to 10 seconds and returns how many still run, so a stuck child
// gives a non-zero result instead of a hang.
int WaitAll(App::ChildProcesses& children) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int running = children.Reap();
  while (running > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    running = children.Reap();
  }
  return running;
}

TEST(ChildProcesses, AllCleanExitsSucceed) {
  App::ChildProcesses children;
  std::string error;
  ASSERT_GT(children.Start({"/bin/sh", "-c", "exit 0"}, error), 0) << error;
  ASSERT_GT(children.Start({"/bin/true"}, error), 0) << error;
  EXPECT_EQ(WaitAll(children), 0);
  EXPECT_TRUE(children.AllSucceeded());
  EXPECT_EQ(children.TakeEnded().size(), 2u);
}

TEST(ChildProcesses, OneFailureFailsTheSet) {
  const char* failing[][3] = {
      {"/bin/sh", "-c", "exit 3"}, {"/no/such/binary", "", ""}, {"/bin/sh", "-c", "kill -9 $$"}};
  for (const auto& args : failing) {
    App::ChildProcesses children;
    std::string error;
    ASSERT_GT(children.Start({"/bin/true"}, error), 0) << error;
    std::vector<std::string> command{args[0]};
    if (args[1][0] != '\0') command.insert(command.end(), {args[1], args[2]});
    // Start succeeds even for the missing binary; that failure shows only once the child is
    // reaped.
    ASSERT_GT(children.Start(command, error), 0) << error;
    EXPECT_EQ(WaitAll(children), 0);
    EXPECT_FALSE(children.AllSucceeded()) << args[0] << " " << args[2];
  }
}

TEST(ChildProcesses, ASignalPassedOnEndsEveryChildAndIsNotAFailure) {
  App::ChildProcesses children;
  std::string error;
  // Sleeps longer than WaitAll waits, so reaching 0 proves the signal ended them.
  for (int i = 0; i < 3; ++i) ASSERT_GT(children.Start({"/bin/sleep", "30"}, error), 0) << error;
  EXPECT_EQ(children.Reap(), 3);
  children.Signal(SIGTERM);
  EXPECT_EQ(WaitAll(children), 0);
  EXPECT_TRUE(children.AllSucceeded());
  // The shell convention for death by signal: SIGTERM is 15, giving 143.
  for (const auto& ended : children.TakeEnded()) EXPECT_EQ(ended.exitCode, 128 + SIGTERM);
}

}  // namespace
