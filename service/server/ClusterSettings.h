#pragma once
#include <cstdint>
#include <string>

namespace Service {

// A node's place among several sharing one room directory in Redis (docs/scaling.md). With no
// Redis host the server runs alone, exactly as without any of this.
struct ClusterSettings {
  std::string redisHost;  // empty: no directory
  std::uint16_t redisPort = 6379;
  std::string nodeId;            // unique per node; empty = a random one
  std::string publicHost;        // where other nodes send clients; empty = the bind address
  std::uint16_t publicPort = 0;  // 0 = the bound port
  std::string secret;            // shared by every node; signs join tokens. Never logged
  std::string keyPrefix = "stowaway:";
  std::uint32_t ttlMs = 6000;          // heartbeat and claims expire after this; refreshed every third
  std::uint32_t joinTokenMs = 10000;   // a redirect's token is good for this long
  std::uint32_t syncIntervalMs = 100;  // changed rooms reach the directory within about this

  bool Enabled() const { return !redisHost.empty(); }
};

}  // namespace Service
