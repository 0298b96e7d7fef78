#pragma once
// A small set of child processes that live and die with their parent: each is started with a
// death signal (SIGTERM when the parent dies, even by SIGKILL), signals are passed on to all of
// them, and waiting reports whether every one ended cleanly.
#include <sys/types.h>

#include <string>
#include <vector>

namespace App {

class ChildProcesses {
 public:
  ChildProcesses() = default;
  ChildProcesses(const ChildProcesses&) = delete;
  ChildProcesses& operator=(const ChildProcesses&) = delete;
  // Kills (SIGKILL) and reaps whatever is still running, so no child outlives a failed start.
  ~ChildProcesses();

  // Starts `args[0]` with `args` in its own process group (a terminal's Ctrl-C reaches only the
  // parent, which passes it on once). Returns the pid, or -1 with `error` set.
  pid_t Start(const std::vector<std::string>& args, std::string& error);

  // Sends `signal` to every child still running.
  void Signal(int signal);

  // Reaps children that have ended without blocking; returns how many still run.
  int Reap();

  // True while no child has failed: a non-zero exit, or death by a signal it was not sent.
  bool AllSucceeded() const { return failures_ == 0; }
  int Running() const;

  struct Ended {
    pid_t pid = -1;
    int exitCode = 0;  // or 128 + signal
  };
  // Children reaped since the last call, in the order they ended.
  std::vector<Ended> TakeEnded();

 private:
  struct Child {
    pid_t pid = -1;
    bool running = true;
  };
  std::vector<Child> children_;
  std::vector<Ended> ended_;
  int failures_ = 0;
  int lastSignalSent_ = 0;
};

}  // namespace App
