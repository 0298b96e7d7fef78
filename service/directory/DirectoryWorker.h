#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "service/directory/RoomDirectory.h"

namespace Service::Directory {

// Runs a RoomDirectory on its own thread so the server loop never waits for Redis. A job runs
// there and returns a completion, which Drain() runs on the loop's thread. While Redis cannot be
// reached, jobs fail at once (Status::Unavailable) and the worker reconnects in the background.
class DirectoryWorker {
 public:
  using Completion = std::function<void()>;
  using Job = std::function<Completion(RoomDirectory&)>;
  // Connection changes, reported through completions (so on the loop's thread).
  using StateReport = std::function<void(bool available, const std::string& detail)>;

  DirectoryWorker(DirectorySettings settings, std::string nodeId, StateReport report, std::size_t maxQueued = 10000);
  ~DirectoryWorker();
  DirectoryWorker(const DirectoryWorker&) = delete;
  DirectoryWorker& operator=(const DirectoryWorker&) = delete;

  void Start();
  // Runs `last` (when the directory is reachable), then stops the thread. Pending jobs still run
  // first; their completions are dropped.
  void Stop(Job last = {});
  bool Available() const { return available_.load(std::memory_order_acquire); }
  bool Submit(Job job);  // false when the queue is full (the job is not run)
  std::size_t Drain();   // runs the completions that are ready; returns how many
  std::size_t Queued() const;
  bool WaitForAnswers(std::chrono::microseconds timeout);  // true when a completion is ready

 private:
  void Run();

  DirectorySettings settings_;
  RoomDirectory directory_;
  StateReport report_;
  std::size_t maxQueued_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable answered_;
  std::deque<Job> jobs_;
  std::deque<Completion> done_;
  bool stopping_ = false;
  std::atomic<bool> available_{false};
};

}  // namespace Service::Directory
