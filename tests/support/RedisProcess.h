#pragma once
// A throwaway redis-server for tests: a free loopback port, no persistence, killed at the end.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "service/directory/RedisClient.h"

namespace Service::Test {

inline std::uint16_t FreeTcpPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  std::uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

class RedisProcess {
 public:
  RedisProcess() = default;
  ~RedisProcess() { Kill(); }
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  // Starts on a free port (or the given one, for a restart). False when it does not answer.
  bool Start(std::uint16_t port = 0) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      port_ = port ? port : FreeTcpPort();
      const std::string portText = std::to_string(port_);
      pid_ = fork();
      if (pid_ == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
          dup2(null, STDOUT_FILENO);
          dup2(null, STDERR_FILENO);
        }
        execlp("redis-server", "redis-server", "--port", portText.c_str(), "--bind", "127.0.0.1", "--save", "",
               "--appendonly", "no", "--loglevel", "warning", static_cast<char*>(nullptr));
        _exit(127);
      }
      if (WaitReady()) return true;
      Kill();
      if (port) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::uint16_t Port() const { return port_; }
  bool Running() const { return pid_ > 0; }

 private:
  bool WaitReady() {
    Directory::RedisClient probe;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {  // exited: port taken, or no redis-server
        pid_ = -1;
        return false;
      }
      Directory::RedisReply reply;
      // Ours, not another test's that took the port first: the server tells its process id.
      if (probe.Connect("127.0.0.1", port_, 200) && probe.Command({"INFO", "server"}, reply))
        return reply.text.find("process_id:" + std::to_string(pid_) + "\r") != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace Service::Test
