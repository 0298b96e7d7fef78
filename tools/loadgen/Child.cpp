/*
 * Runs a server in a forked process and measures it from outside through /proc. The child sends
 * its port back over a pipe, and SIGTERM sets the flag that ends its loop. Measurements must be
 * taken before StopChild, because reaping the process removes its /proc entry.
 */
#include "tools/loadgen/Child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "service/server/Server.h"
#include "tools/loadgen/BareRelay.h"

namespace LoadGen {

namespace {

std::atomic<bool> childStop{false};
// Global because ReportPort has to fit a plain function pointer, which carries no context.
int portPipe = -1;

void OnTerm(int) {
  childStop = true;
}

void ReportPort(std::uint16_t port) {
  if (write(portPipe, &port, sizeof port) != sizeof port) _exit(3);
}

// Finds the line starting with the field name and turns its kB figure into MiB, so 20480 kB gives
// 20. A missing process or field gives 0.
double StatusField(pid_t pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) {
      std::istringstream s(line.substr(std::strlen(field)));
      double kb = 0;
      s >> kb;
      return kb / 1024.0;
    }
  }
  return 0.0;
}

}  // namespace

Child StartChild(Target target, std::size_t maxPeers) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  // If fork fails, pid is -1 and the parent path below runs: the read finds no writer, so the port
  // stays 0.
  if (pid == 0) {
    close(fds[0]);
    portPipe = fds[1];
    signal(SIGTERM, OnTerm);
    // Ctrl-C reaches the whole foreground group; ignoring it leaves the child running until
    // SIGTERM.
    signal(SIGINT, SIG_IGN);
    int rc = 0;
    if (target == Target::Service) {
      Service::ServerSettings s;
      s.maxPeers = maxPeers;
      s.maxRooms = 5000;
      s.messagesPerSecond = 1000;
      s.messageBurst = 2000;
      s.peerTimeoutMs = 30000;
      s.helloTimeoutMs = 30000;
      s.handshakeTimeoutMs = 30000;
      s.maxConnectionsPerAddress = 0;  // every simulated player comes from 127.0.0.1
      s.messagesPerSecondPerAddress = 0;
      s.datagramsPerSecondPerAddress = 0;
      // Refusals under load mean the load is wrong; show the first few.
      int shown = 0;
      Service::Server server(s, [&shown](Service::LogLevel level, std::string_view text) {
        if (level >= Service::LogLevel::Warning && shown++ < 5)
          std::fprintf(stderr, "server: %.*s\n", static_cast<int>(text.size()), text.data());
      });
      if (!server.Start()) _exit(2);
      ReportPort(server.Port());
      server.Run(childStop);
      const Service::ServerStats stats = server.Stats();
      std::fprintf(stderr, "server: %llu messages in, %llu out, %llu refused\n",
                   static_cast<unsigned long long>(stats.messagesIn),
                   static_cast<unsigned long long>(stats.messagesOut), static_cast<unsigned long long>(stats.refused));
      server.Stop();
    } else {
      std::uint16_t port = 0;
      rc = RunBareRelay(port, maxPeers, childStop, ReportPort);
    }
    // _exit skips the exit handlers and buffered output inherited from the parent.
    _exit(rc);
  }
  // The parent must drop its write end first, or the read below would block forever if the child
  // died before reporting.
  close(fds[1]);
  Child child;
  child.pid = pid;
  if (read(fds[0], &child.port, sizeof child.port) != sizeof child.port) child.port = 0;
  close(fds[0]);
  return child;
}

void StopChild(Child& child) {
  // A pid of -1 passed to kill would signal every process the user may signal.
  if (child.pid <= 0) return;
  kill(child.pid, SIGTERM);
  int status = 0;
  waitpid(child.pid, &status, 0);
  child.pid = -1;
}

double ChildCpuSeconds(const Child& child) {
  std::ifstream in("/proc/" + std::to_string(child.pid) + "/stat");
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may itself contain spaces or parentheses, so fields are counted from the last
  // closing one. Skipping two characters lands on field 3.
  const std::size_t close = content.rfind(')');
  if (close == std::string::npos) return 0.0;
  std::istringstream fields(content.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // Fields 14 and 15 are user and system time in clock ticks: 250 + 50 ticks at 100 per second
  // give 3 seconds.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ChildRssMiB(const Child& child) {
  return StatusField(child.pid, "VmRSS:");
}
double ChildPeakRssMiB(const Child& child) {
  return StatusField(child.pid, "VmHWM:");
}

}  // namespace LoadGen
