/*
 * Moves blocking directory calls off the server loop. Jobs enter through Submit, run one at a time
 * on the thread behind Run, and hand back completions that wait until Drain runs them on its
 * caller's thread. One mutex guards both queues, while the directory connection is used by the
 * worker thread alone.
 */
#include "service/directory/DirectoryWorker.h"

#include <chrono>

namespace Service::Directory {

DirectoryWorker::DirectoryWorker(DirectorySettings settings, std::string nodeId, StateReport report,
                                 std::size_t maxQueued)
    : settings_(settings), directory_(settings, std::move(nodeId)), report_(std::move(report)), maxQueued_(maxQueued) {}

DirectoryWorker::~DirectoryWorker() {
  Stop();
}

void DirectoryWorker::Start() {
  if (thread_.joinable()) return;
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
}

void DirectoryWorker::Stop(Job last) {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // This last job goes behind the pending ones and bypasses the queue limit, so a full queue
    // cannot refuse it.
    if (last) jobs_.push_back(std::move(last));
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.clear();
  done_.clear();
}

bool DirectoryWorker::Submit(Job job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (jobs_.size() >= maxQueued_ || stopping_) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

std::size_t DirectoryWorker::Drain() {
  std::deque<Completion> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (done_.empty()) return 0;
    // Swapping the queue out lets completions run unlocked, so one may call Submit without
    // deadlocking; answers posted meanwhile wait for the next Drain.
    ready.swap(done_);
  }
  for (auto& c : ready)
    if (c) c();
  return ready.size();
}

std::size_t DirectoryWorker::Queued() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A job that is running at this moment sits in neither queue and is not counted.
  return jobs_.size() + done_.size();
}

bool DirectoryWorker::WaitForAnswers(std::chrono::microseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return answered_.wait_for(lock, timeout, [this] { return !done_.empty(); });
}

void DirectoryWorker::Run() {
  using Clock = std::chrono::steady_clock;
  auto nextAttempt = Clock::now();
  bool reported = false;  // nothing said yet: the first outcome is always reported
  bool wasAvailable = false;
  auto post = [this](Completion c) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_.push_back(std::move(c));
    }
    answered_.notify_all();
  };
  auto noteState = [&](bool now, const std::string& detail) {
    available_.store(now, std::memory_order_release);
    if (reported && now == wasAvailable) return;
    reported = true;
    wasAvailable = now;
    if (report_) post([report = report_, now, detail] { report(now, detail); });
  };
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The 100 ms timeout wakes an idle worker, so reconnecting goes on even when no jobs arrive.
      wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping_ || !jobs_.empty(); });
      if (!jobs_.empty()) {
        job = std::move(jobs_.front());
        jobs_.pop_front();
      } else if (stopping_) {
        return;
      }
    }
    if (!directory_.Connected() && Clock::now() >= nextAttempt) {
      if (directory_.Connect()) {
        noteState(true, settings_.host + ":" + std::to_string(settings_.port));
      } else {
        noteState(false, directory_.LastError());
        nextAttempt = Clock::now() + std::chrono::milliseconds(500);
      }
    }
    if (!job) continue;
    Completion done = job(directory_);
    if (!directory_.Connected()) {
      // Posted before the job's own completion, so the loop hears of the lost connection first.
      noteState(false, directory_.LastError());
      nextAttempt = std::min(nextAttempt, Clock::now() + std::chrono::milliseconds(500));
    }
    bool stop = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Stop queues its last job and sets the flag under one lock, so an empty queue here means
      // that job has run too.
      stop = stopping_ && jobs_.empty();
    }
    if (done) post(std::move(done));
    if (stop) return;
  }
}

}  // namespace Service::Directory
