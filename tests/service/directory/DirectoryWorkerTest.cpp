/*
 * Checks the round trip of directory work: a job runs on the worker's thread with a RoomDirectory
 * and returns a completion, which runs on the caller's thread when that thread calls Drain(). The
 * results vector is therefore touched by the test thread alone and needs no lock. Nothing comes
 * back unless the caller keeps draining, so waits here drain in a loop.
 */
#include <gtest/gtest.h>

#include <thread>

#include "service/directory/DirectoryWorker.h"
#include "support/RedisProcess.h"

namespace Service::Directory {
namespace {

// Drains before it tests done(), so a completion that has just run counts in the same round.
// Returns false once the timeout passes.
template <typename F>
bool DrainUntil(DirectoryWorker& worker, F done, int timeoutMs = 5000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < until) {
    worker.Drain();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(DirectoryWorkerTest, JobsRunAwayFromTheCallerAndReportRedisGoingAndComingBack) {
  Service::Test::RedisProcess redis;
  ASSERT_TRUE(redis.Start()) << "redis-server did not start (scripts/setup installs it)";
  DirectorySettings settings;
  settings.port = redis.Port();
  std::vector<std::pair<bool, std::string>> reports;
  DirectoryWorker worker(settings, "a", [&](bool up, const std::string& detail) { reports.emplace_back(up, detail); });
  worker.Start();
  const auto caller = std::this_thread::get_id();
  std::vector<Status> results;
  // The name is copied into the job and the status into the completion, because both run after the
  // scope that made them has ended.
  auto claim = [&](const std::string& name) {
    return worker.Submit([&, name](RoomDirectory& d) -> DirectoryWorker::Completion {
      EXPECT_NE(std::this_thread::get_id(), caller);
      const Status s = d.ClaimRoom(name);
      return [&, s] {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        results.push_back(s);
      };
    });
  };
  ASSERT_TRUE(claim("QWE234"));
  // Claiming a name again from the same node succeeds, so a repeated claim does no harm.
  ASSERT_TRUE(claim("QWE234"));
  ASSERT_TRUE(DrainUntil(worker, [&] { return results.size() == 2; }));
  EXPECT_EQ(results, (std::vector<Status>{Status::Ok, Status::Ok}));
  EXPECT_TRUE(worker.Available());
  ASSERT_FALSE(reports.empty());
  EXPECT_TRUE(reports.front().first);

  const std::uint16_t port = redis.Port();
  redis.Kill();
  // Submit still accepts work with redis dead; the failure arrives later, as the status
  // Unavailable.
  ASSERT_TRUE(claim("ZXC234"));
  ASSERT_TRUE(DrainUntil(worker, [&] { return results.size() == 3; }));
  EXPECT_EQ(results.back(), Status::Unavailable);
  EXPECT_FALSE(worker.Available());
  ASSERT_TRUE(DrainUntil(worker, [&] { return !reports.back().first; }));

  ASSERT_TRUE(redis.Start(port));
  ASSERT_TRUE(DrainUntil(worker, [&] {
    if (worker.Available()) return true;
    claim("PROBE2");  // jobs keep failing fast until the reconnect succeeds
    return false;
  }));
  ASSERT_TRUE(DrainUntil(worker, [&] { return reports.back().first; }));
  // The retries above added an unknown number of results, so the wait below compares with the
  // count taken here and not with a fixed one.
  const std::size_t before = results.size();
  ASSERT_TRUE(claim("AFTER2"));
  ASSERT_TRUE(DrainUntil(worker, [&] { return results.size() > before && results.back() == Status::Ok; }));
  worker.Stop();
}

// The last constructor argument limits the queue to 2 jobs. The third gets false straight away;
// waiting for space would hang, as no worker thread runs.
TEST(DirectoryWorkerTest, AFullQueueRefusesJobs) {
  DirectorySettings settings;
  settings.port = Service::Test::FreeTcpPort();  // nobody listens
  DirectoryWorker worker(settings, "a", {}, 2);
  // Not started: nothing drains the queue.
  EXPECT_TRUE(worker.Submit([](RoomDirectory&) { return DirectoryWorker::Completion{}; }));
  EXPECT_TRUE(worker.Submit([](RoomDirectory&) { return DirectoryWorker::Completion{}; }));
  EXPECT_FALSE(worker.Submit([](RoomDirectory&) { return DirectoryWorker::Completion{}; }));
  EXPECT_EQ(worker.Queued(), 2u);
}

}  // namespace
}  // namespace Service::Directory
