#pragma once
#include <string>
#include <vector>

#include "service/protocol/Log.h"
#include "service/server/ServerSettings.h"

namespace Service {

struct ServerOptions {
  ServerSettings settings;
  LogLevel logLevel = LogLevel::Info;
  std::string logJsonPath;  // empty: no JSON log
  bool help = false;
};

// Parses the stowaway-server command line (argv without the program name). False with a message
// in `error` on an unknown flag or a bad value.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error);
std::string ServerUsage();

}  // namespace Service
