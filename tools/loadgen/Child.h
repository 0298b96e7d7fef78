#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>

namespace LoadGen {

// A server under test in its own process, so its CPU time and memory are its own.
struct Child {
  pid_t pid = -1;
  std::uint16_t port = 0;
};

enum class Target { Service, BareRelay };

// Forks (call before any thread starts) and runs the target on 127.0.0.1 until SIGTERM.
Child StartChild(Target target, std::size_t maxPeers);
void StopChild(Child& child);
double ChildCpuSeconds(const Child& child);  // user + system so far
double ChildRssMiB(const Child& child);      // current resident set
double ChildPeakRssMiB(const Child& child);  // peak resident set

}  // namespace LoadGen
