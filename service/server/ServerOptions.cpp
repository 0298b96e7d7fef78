/*
 * Turns command-line arguments into ServerOptions through one table of flags, which also produces
 * the usage text, so an option added to the table is parsed and documented together.
 * ParseServerOptions looks up each name and lets the flag's setter convert, store and judge the
 * value. LoadServerSecrets has to run after it, because it needs the parsed file names and cluster
 * settings. Both report failure by returning false with a message in error, and by then some
 * options may already have been written.
 */
#include "service/server/ServerOptions.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "service/directory/JoinToken.h"
#include "service/directory/Secrets.h"

namespace Service {

namespace {

// Accepts the text only if all of it is one number that fits T: "", " 5", "5x" and, for a 16-bit
// unsigned T, "70000" all fail. On failure out keeps its old value.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return false;
  out = value;
  return true;
}

// One option. set returns false for a bad value, though it may have stored that value already, so
// the options are not to be used after a failed parse.
struct Flag {
  const char* name;
  const char* help;
  std::function<bool(const std::string&, ServerOptions&)> set;
};

// Builds a flag that stores straight into one ServerSettings field. T follows from the field, so
// the field's own type decides the accepted range and whether fractions are allowed.
template <typename T>
Flag Number(const char* name, const char* help, T ServerSettings::*field) {
  return {name, help, [field](const std::string& v, ServerOptions& o) { return ParseNumber(v, o.settings.*field); }};
}

// The table is built on the first call and kept for the life of the process, so pointers to its
// entries stay valid. Its order is the order of the usage text.
const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = {
      {"--bind", "address to listen on (default 127.0.0.1; 0.0.0.0 for all)",
       [](const std::string& v, ServerOptions& o) {
         o.settings.bindAddress = v;
         return !v.empty();
       }},
      Number("--port", "UDP port (default 0: ephemeral, printed at start)", &ServerSettings::port),
      {"--app-id", "application id clients must present (default stowaway)",
       [](const std::string& v, ServerOptions& o) {
         o.settings.appId = v;
         return true;
       }},
      {"--app-version", "application version clients must present (default 1)",
       [](const std::string& v, ServerOptions& o) {
         o.settings.appVersion = v;
         return true;
       }},
      Number("--max-peers", "connections per server (at most 4095)", &ServerSettings::maxPeers),
      Number("--max-connections-per-address", "connections from one IP address (0: no limit)",
             &ServerSettings::maxConnectionsPerAddress),
      Number("--max-rooms", "rooms per server", &ServerSettings::maxRooms),
      Number("--max-players-per-room", "largest room capacity", &ServerSettings::maxPlayersPerRoom),
      Number("--max-message-bytes", "largest message", &ServerSettings::maxMessageBytes),
      Number("--messages-per-second", "sustained messages per client", &ServerSettings::messagesPerSecond),
      Number("--message-burst", "burst of messages per client", &ServerSettings::messageBurst),
      Number("--messages-per-second-per-address", "sustained messages of all connections of one address (0: no limit)",
             &ServerSettings::messagesPerSecondPerAddress),
      Number("--message-burst-per-address", "burst of messages of one address",
             &ServerSettings::messageBurstPerAddress),
      Number("--datagrams-per-second-per-address", "datagrams one address may send (0: no limit)",
             &ServerSettings::datagramsPerSecondPerAddress),
      Number("--datagram-burst-per-address", "burst of datagrams of one address",
             &ServerSettings::datagramBurstPerAddress),
      Number("--max-cache-entries", "room cache entries per room", &ServerSettings::maxCacheEntries),
      Number("--max-cache-bytes", "room cache bytes per room", &ServerSettings::maxCacheBytes),
      Number("--max-cache-entries-per-actor", "room cache entries one player's messages may take",
             &ServerSettings::maxCacheEntriesPerActor),
      Number("--max-cache-bytes-per-actor", "room cache bytes one player's messages may take",
             &ServerSettings::maxCacheBytesPerActor),
      Number("--max-objects-per-room", "networked objects per room", &ServerSettings::maxObjectsPerRoom),
      Number("--max-nickname-length", "bytes of a nickname", &ServerSettings::maxNicknameLength),
      Number("--max-name-length", "bytes of room, lobby, method and template names and keys",
             &ServerSettings::maxNameLength),
      Number("--max-string-length", "bytes of any string in arguments", &ServerSettings::maxStringLength),
      Number("--max-room-props-bytes", "encoded bytes of a room's properties", &ServerSettings::maxRoomPropsBytes),
      Number("--max-room-list-entries", "rooms in one room list", &ServerSettings::maxRoomListEntries),
      Number("--max-listed-props-bytes", "bytes of listed keys and values one room shows in the room list",
             &ServerSettings::maxListedPropsBytes),
      Number("--max-lobbies", "lobbies with members at once", &ServerSettings::maxLobbies),
      Number("--max-stream-entries", "objects in one streaming message", &ServerSettings::maxStreamEntries),
      Number("--max-queued-bytes", "outgoing queue of one client before it is dropped",
             &ServerSettings::maxQueuedBytes),
      Number("--handshake-timeout-ms", "time a transport handshake may hold a connection slot",
             &ServerSettings::handshakeTimeoutMs),
      Number("--hello-timeout-ms", "time a connection has to introduce itself", &ServerSettings::helloTimeoutMs),
      Number("--peer-timeout-ms", "silence after which a peer is dropped", &ServerSettings::peerTimeoutMs),
      Number("--room-list-interval-ms", "least time between room-list pushes", &ServerSettings::roomListIntervalMs),
      Number("--max-remembered-user-ids", "user ids kept for reconnection", &ServerSettings::maxRememberedUserIds),
      Number("--tick-ms", "longest wait for traffic per loop turn", &ServerSettings::tickMs),
      {"--redis", "HOST:PORT of the room directory shared by several nodes (default: none, the node runs alone)",
       [](const std::string& v, ServerOptions& o) {
         // Splits at the last colon, so a host may contain colons itself: "db:6379" gives "db" and
         // 6379, "[::1]:6379" gives "[::1]" and 6379. A missing colon or an empty host is refused.
         const auto colon = v.rfind(':');
         if (colon == std::string::npos || colon == 0) return false;
         o.settings.cluster.redisHost = v.substr(0, colon);
         // An empty port, as in "db:", fails in ParseNumber; port 0 parses but is refused here.
         return ParseNumber(v.substr(colon + 1), o.settings.cluster.redisPort) && o.settings.cluster.redisPort != 0;
       }},
      {"--node-id", "this node's name in the directory (default: a random one)",
       [](const std::string& v, ServerOptions& o) {
         o.settings.cluster.nodeId = v;
         // The name must have 1 to 64 bytes and no spaces, tabs or line breaks.
         return !v.empty() && v.size() <= 64 && v.find_first_of(" \t\r\n") == std::string::npos;
       }},
      {"--public-host", "address other nodes send clients to (default: the bind address)",
       [](const std::string& v, ServerOptions& o) {
         o.settings.cluster.publicHost = v;
         return !v.empty();
       }},
      {"--public-port", "port other nodes send clients to (default: the bound port)",
       [](const std::string& v, ServerOptions& o) { return ParseNumber(v, o.settings.cluster.publicPort); }},
      {"--cluster-secret-file", "file holding the secret shared by every node (else $STOWAWAY_CLUSTER_SECRET)",
       [](const std::string& v, ServerOptions& o) {
         o.clusterSecretFile = v;
         return !v.empty();
       }},
      {"--directory-prefix", "prefix of the directory's keys in Redis (default stowaway:)",
       [](const std::string& v, ServerOptions& o) {
         o.settings.cluster.keyPrefix = v;
         // Whitespace is refused, but an empty prefix is accepted.
         return v.find_first_of(" \t\r\n") == std::string::npos;
       }},
      {"--directory-ttl-ms", "heartbeat and room claims expire after this (default 6000)",
       [](const std::string& v, ServerOptions& o) {
         return ParseNumber(v, o.settings.cluster.ttlMs) && o.settings.cluster.ttlMs >= 300;
       }},
      {"--join-token-ms", "lifetime of a redirect's join token (default 10000)",
       [](const std::string& v, ServerOptions& o) {
         return ParseNumber(v, o.settings.cluster.joinTokenMs) && o.settings.cluster.joinTokenMs > 0;
       }},
      {"--admin-bind", "address of the admin port (default 127.0.0.1)",
       [](const std::string& v, ServerOptions& o) {
         o.adminBind = v;
         return !v.empty();
       }},
      {"--admin-port", "TCP port of the metrics and the operator's page (default 0: none)",
       [](const std::string& v, ServerOptions& o) { return ParseNumber(v, o.adminPort); }},
      {"--admin-token-file", "file holding the token that lets the admin page act (else $STOWAWAY_ADMIN_TOKEN)",
       [](const std::string& v, ServerOptions& o) {
         o.adminTokenFile = v;
         return !v.empty();
       }},
      {"--log-level", "debug, info, warning or error (default info)",
       [](const std::string& v, ServerOptions& o) {
         // Compares with the names ToString gives, so an accepted spelling is exactly what it
         // returns, including upper and lower case.
         for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
           if (v == ToString(l)) {
             o.logLevel = l;
             return true;
           }
         return false;
       }},
      {"--log-json", "also write JSON lines to FILE",
       [](const std::string& v, ServerOptions& o) {
         o.logJsonPath = v;
         return !v.empty();
       }},
  };
  return flags;
}

}  // namespace

// Accepts both "--port=7000" and "--port 7000". Arguments are applied from left to right, so the
// last of several equal options wins. Parsing stops at the first error.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    if (name == "--help" || name == "-h") {
      // Help takes no value and does not end the parsing, so a bad option after it still makes the
      // call fail.
      out.help = true;
      continue;
    }
    // Only the first '=' separates, so a value may contain more of them: "--app-id=a=b" sets
    // "a=b". With "--app-id=" the value is empty, and the flag's setter decides whether that will
    // do.
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like: "--port --help" tries "--help" as the
      // port and reports a bad value. Advancing i keeps it from being read as an option too.
      value = args[++i];
    } else {
      // This comes before the lookup, so an unknown name at the very end is reported as lacking a
      // value.
      error = "missing value for " + name;
      return false;
    }
    const Flag* flag = nullptr;
    for (const Flag& f : Flags())
      if (name == f.name) flag = &f;
    if (!flag) {
      error = "unknown option " + name;
      return false;
    }
    if (!flag->set(value, out)) {
      error = "bad value for " + name + ": " + value;
      return false;
    }
  }
  // Checked once after the loop, so it also covers a value that no argument set. Both 0 and 4096
  // are refused.
  if (out.settings.maxPeers == 0 || out.settings.maxPeers > 4095) {
    error = "--max-peers must be 1..4095";
    return false;
  }
  return true;
}

// Fetches the secrets from files or environment variables; the command line carries only the file
// names. Call it after ParseServerOptions has succeeded.
bool LoadServerSecrets(ServerOptions& options, std::string& error) {
  // A node that runs alone needs no cluster secret, and a file named for one is then not read.
  if (options.settings.cluster.Enabled()) {
    if (!Directory::LoadSecret(options.clusterSecretFile, kClusterSecretEnv, Directory::kMinSecretBytes,
                               options.settings.cluster.secret, error)) {
      // The prefix tells the operator which of the two secrets failed.
      error = "cluster secret: " + error;
      return false;
    }
  }
  // The admin token is optional: with neither a file nor the variable, adminToken is left alone
  // and loading succeeds. Once either is present, a token that cannot be loaded is an error. The
  // variable counts as present even when it is set to nothing.
  if (!options.adminTokenFile.empty() || std::getenv(kAdminTokenEnv)) {
    if (!Directory::LoadSecret(options.adminTokenFile, kAdminTokenEnv, 16, options.adminToken, error)) {
      error = "admin token: " + error;
      return false;
    }
  }
  return true;
}

// Prints the table's entries in order, each with a VALUE placeholder. --help is added by hand
// because it takes no value and is not in the table.
std::string ServerUsage() {
  std::string text = "usage: stowaway-server [options]\n";
  for (const Flag& f : Flags()) text += "  " + std::string(f.name) + " VALUE\n      " + f.help + "\n";
  text += "  --help\n";
  return text;
}

}  // namespace Service
