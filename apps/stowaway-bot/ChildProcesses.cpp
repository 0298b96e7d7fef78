/*
 * Forks and executes programs and keeps a record of each until it has been reaped. Start adds a
 * running entry, Reap marks entries as ended and queues their exit codes, and TakeEnded empties
 * that queue. Signal remembers what it sent, so that Reap can tell a requested death from a
 * failure.
 */
#include "apps/stowaway-bot/ChildProcesses.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace App {

ChildProcesses::~ChildProcesses() {
  for (Child& child : children_) {
    if (!child.running) continue;
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
  }
}

pid_t ChildProcesses::Start(const std::vector<std::string>& args, std::string& error) {
  if (args.empty()) {
    error = "nothing to start";
    return -1;
  }
  // Everything exec needs is built before fork: the child may only call async-signal-safe code.
  std::vector<std::string> copy = args;
  // These pointers lead into the strings of copy, which must not change or go away before exec.
  // The list has to end with a null pointer.
  std::vector<char*> argv;
  argv.reserve(copy.size() + 1);
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("fork failed: ") + strerror(errno);
    return -1;
  }
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died between fork and prctl; then nobody would send the signal.
    if (getppid() != parent) _exit(127);
    // Ignored signals and the signal mask survive exec, so both are reset for the new program.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(argv[0], argv.data());
    // Reached only when exec fails. Start has already returned a pid by then, so the failure shows
    // up later in Reap as exit code 127.
    _exit(127);
  }
  children_.push_back({pid, true});
  return pid;
}

void ChildProcesses::Signal(int signal) {
  lastSignalSent_ = signal;
  for (const Child& child : children_)
    if (child.running) kill(child.pid, signal);
}

int ChildProcesses::Reap() {
  for (Child& child : children_) {
    if (!child.running) continue;
    int status = 0;
    const pid_t got = waitpid(child.pid, &status, WNOHANG);
    if (got != child.pid) continue;
    child.running = false;
    Ended ended{child.pid, 0};
    if (WIFEXITED(status)) {
      ended.exitCode = WEXITSTATUS(status);
      if (ended.exitCode != 0) ++failures_;
    } else if (WIFSIGNALED(status)) {
      // Follows the shell's convention: death by SIGTERM, signal 15, gives 143.
      ended.exitCode = 128 + WTERMSIG(status);
      if (WTERMSIG(status) != lastSignalSent_) ++failures_;
    }
    ended_.push_back(ended);
  }
  return Running();
}

int ChildProcesses::Running() const {
  int running = 0;
  for (const Child& child : children_) running += child.running ? 1 : 0;
  return running;
}

std::vector<ChildProcesses::Ended> ChildProcesses::TakeEnded() {
  std::vector<Ended> out;
  out.swap(ended_);
  return out;
}

}  // namespace App
