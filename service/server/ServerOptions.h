#pragma once
#include <cstdint>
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
  std::string clusterSecretFile;  // else STOWAWAY_CLUSTER_SECRET
  std::string adminBind = "127.0.0.1";
  std::uint16_t adminPort = 0;  // 0: no admin port
  std::string adminTokenFile;   // else STOWAWAY_ADMIN_TOKEN; none: the admin page only shows
  std::string adminToken;       // loaded by LoadServerSecrets; never logged
};

inline constexpr const char* kClusterSecretEnv = "STOWAWAY_CLUSTER_SECRET";
inline constexpr const char* kAdminTokenEnv = "STOWAWAY_ADMIN_TOKEN";

// Reads the cluster secret (required with --redis) and the admin token (optional) from their
// files or environment variables. False with a message that never holds a secret.
bool LoadServerSecrets(ServerOptions& options, std::string& error);

// Parses the stowaway-server command line (argv without the program name). False with a message
// in `error` on an unknown flag or a bad value.
[[nodiscard]] bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error);
std::string ServerUsage();

}  // namespace Service
