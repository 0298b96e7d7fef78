#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "service/server/ClusterSettings.h"

namespace Service {

// Every limit the server enforces; each has a flag of the same name in apps/stowaway-server.
struct ServerSettings {
  std::string bindAddress = "127.0.0.1";
  std::uint16_t port = 0;  // 0 = ephemeral; Server::Port() reports the chosen one
  std::string appId = "stowaway";
  std::string appVersion = "1";

  std::size_t maxPeers = 4000;                // connections per server (the transport allows at most 4095)
  std::size_t maxConnectionsPerAddress = 32;  // connections (and handshakes) from one IP address; 0 = no limit
  std::size_t maxRooms = 2000;                // rooms per server
  int maxPlayersPerRoom = 20;                 // capacity a room may ask for; 0 in a request means this
  std::size_t maxMessageBytes = 16384;        // one message; the transport's own packet limit is set to match
  double messagesPerSecond = 120.0;           // sustained per client (token bucket)
  double messageBurst = 240.0;                // bucket size
  // One IP address's share of the server's work, whatever number of connections it holds (0 = no
  // limit): messages of all its connections together, and datagrams before the transport reads them.
  double messagesPerSecondPerAddress = 1200.0;
  double messageBurstPerAddress = 2400.0;
  double datagramsPerSecondPerAddress = 4000.0;
  double datagramBurstPerAddress = 8000.0;
  std::size_t maxCacheEntries = 1000;  // room cache: buffered calls, cached events, objects
  std::size_t maxCacheBytes = 256 * 1024;
  std::size_t maxCacheEntriesPerActor = 250;  // one sender's share, so one player cannot fill a room's cache
  std::size_t maxCacheBytesPerActor = 64 * 1024;
  std::size_t maxObjectsPerRoom = 500;
  std::size_t maxNicknameLength = 32;
  std::size_t maxNameLength = 64;           // room, lobby, method, template names, property keys, ids
  std::size_t maxStringLength = 4096;       // any string inside arguments
  std::size_t maxRoomPropsBytes = 8192;     // encoded size of a room's properties
  std::size_t maxRoomListEntries = 500;     // rooms shown in one room list (sent in pages within the message limit)
  std::size_t maxListedPropsBytes = 512;    // what one room may show in the room list: listed keys and their values
  std::size_t maxLobbies = 1000;            // lobbies with members at once (empty ones are removed)
  std::size_t maxStreamEntries = 32;        // objects in one streaming message
  std::size_t maxQueuedBytes = 256 * 1024;  // unsent + unacknowledged bytes to one client
  std::uint32_t handshakeTimeoutMs = 2000;  // a transport handshake may hold a slot this long
  std::uint32_t helloTimeoutMs = 3000;      // a connection must introduce itself within this
  std::uint32_t peerTimeoutMs = 10000;      // silence after which a peer is dropped
  std::uint32_t roomListIntervalMs = 1000;  // at most one room-list push per lobby per interval
  std::size_t maxRememberedUserIds = 100000;
  std::uint32_t tickMs = 5;  // longest wait for traffic in one loop turn

  ClusterSettings cluster;  // several nodes over one room directory; off unless a Redis host is set
};

}  // namespace Service
