/*
 * Runs an ENet host on the loopback address and passes each received packet on to the rest of the
 * sender's room. The room number arrives as connect data and is kept in the peer's data pointer,
 * so later events can find the room from the peer alone. The caller learns the bound port through
 * onBound before the loop starts, and the loop runs until stop is set.
 */
#include "tools/loadgen/BareRelay.h"

#include <enet/enet.h>

#include "service/protocol/TransportMemory.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace LoadGen {

int RunBareRelay(std::uint16_t& port, std::size_t maxPeers, const std::atomic<bool>& stop,
                 void (*onBound)(std::uint16_t)) {
  Service::InitializeTransport();
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  ENetHost* host = enet_host_create(&address, maxPeers, 2, 0, 0);
  if (!host) return 1;
  // Port 0 lets the system choose, so the real port is read back from the socket.
  ENetAddress bound{};
  enet_socket_get_address(host->socket, &bound);
  port = bound.port;
  onBound(port);
  std::unordered_map<std::uint32_t, std::vector<ENetPeer*>> rooms;
  ENetEvent event;
  while (!stop.load(std::memory_order_relaxed)) {
    int result = enet_host_service(host, &event, 5);
    while (result > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(event.data));
          rooms[event.data].push_back(event.peer);
          break;
        case ENET_EVENT_TYPE_DISCONNECT: {
          auto& peers = rooms[static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(event.peer->data))];
          peers.erase(std::remove(peers.begin(), peers.end(), event.peer), peers.end());
          break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
          auto& peers = rooms[static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(event.peer->data))];
          for (ENetPeer* p : peers)
            if (p != event.peer) enet_peer_send(p, event.channelID, event.packet);
          // Each queued send holds a reference to the same packet, and ENet frees it after the
          // last one. Only a packet nobody took, as when the sender is alone in its room, is
          // destroyed here.
          if (event.packet->referenceCount == 0) enet_packet_destroy(event.packet);
          break;
        }
        default:
          break;
      }
      result = enet_host_check_events(host, &event);
      if (result == 0) result = enet_host_service(host, &event, 0);
    }
    enet_host_flush(host);
  }
  enet_host_destroy(host);
  return 0;
}

}  // namespace LoadGen
