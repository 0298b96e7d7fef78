// Every datagram passes here before the transport reads it. It records when each peer was last
// heard (the transport's own timeout waits for its back-off, 10–19 s for a 10 s setting, so the
// server keeps its own silence deadline), and spots messages the transport would refuse unread: a
// fragment announcing a message over the transport's packet limit is dropped without an
// acknowledgement, so the sender resends it until it times out and its reliable channel stalls
// behind it. Housekeeping answers MessageTooLarge and closes such a connection.
#include <chrono>
#include <cstring>

#include "service/protocol/Handshake.h"
#include "service/server/ServerImpl.h"

namespace Service {

namespace {

// The peer a datagram belongs to, checked as the transport checks it (address and session), so a
// forged datagram cannot get someone else closed.
ENetPeer* SenderOf(ENetHost* host, std::size_t& offset) {
  if (host->receivedDataLength < sizeof(enet_uint16)) return nullptr;
  enet_uint16 word = 0;
  std::memcpy(&word, host->receivedData, sizeof word);
  enet_uint16 peerId = ENET_NET_TO_HOST_16(word);
  const enet_uint16 flags = peerId & ENET_PROTOCOL_HEADER_FLAG_MASK;
  const auto sessionId =
      static_cast<enet_uint8>((peerId & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT);
  peerId &= static_cast<enet_uint16>(~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
  if ((flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) || peerId >= host->peerCount) return nullptr;
  offset = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : sizeof(enet_uint16);
  if (host->checksum) offset += sizeof(enet_uint32);
  ENetPeer* peer = &host->peers[peerId];
  if (peer->state != ENET_PEER_STATE_CONNECTED && peer->state != ENET_PEER_STATE_DISCONNECT_LATER) return nullptr;
  if (peer->address.host != host->receivedAddress.host || peer->address.port != host->receivedAddress.port)
    return nullptr;
  if (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID && sessionId != peer->incomingSessionID) return nullptr;
  return peer;
}

// Where the first command of a datagram addressed to no slot (a connect) starts; 0 when the
// datagram is addressed to a slot.
std::size_t SlotlessCommandOffset(const ENetHost* host) {
  if (host->receivedDataLength < sizeof(enet_uint16)) return 0;
  enet_uint16 word = 0;
  std::memcpy(&word, host->receivedData, sizeof word);
  const enet_uint16 header = ENET_NET_TO_HOST_16(word);
  const enet_uint16 flags = header & ENET_PROTOCOL_HEADER_FLAG_MASK;
  const enet_uint16 peerId =
      header & static_cast<enet_uint16>(~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
  if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) return 0;
  std::size_t offset = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : sizeof(enet_uint16);
  if (host->checksum) offset += sizeof(enet_uint32);
  return offset;
}

}  // namespace

int Server::Impl::InterceptDatagram(ENetHost* host, ENetEvent*) {
  if (Impl* self = polling) {
    // 1 consumes the datagram: the transport never sees it.
    if (Handshake::IsHandshake(host->receivedData, host->receivedDataLength)) {
      self->AnswerHandshake(host);
      return 1;
    }
    if (const std::size_t connectAt = SlotlessCommandOffset(host)) return self->ConnectAllowed(host, connectAt) ? 0 : 1;
  }
  std::size_t offset = 0;
  ENetPeer* peer = SenderOf(host, offset);
  auto* s = peer ? static_cast<Session*>(peer->data) : nullptr;
  if (!s) return 0;
  // Past its address's share the datagram is dropped unread: the transport does no work for it
  // (a reliable one is resent later, at the sender's cost).
  if (polling && !polling->TakeAddressDatagram(peer->address.host)) {
    ++polling->stats.datagramsDropped;
    return 1;
  }
  using namespace std::chrono;
  s->lastHeardMs =
      static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  if (s->oversizedBytes != 0) return 0;
  const enet_uint8* data = host->receivedData;
  const std::size_t size = host->receivedDataLength;
  while (offset + sizeof(ENetProtocolCommandHeader) <= size) {
    const auto number = static_cast<enet_uint8>(data[offset] & ENET_PROTOCOL_COMMAND_MASK);
    const std::size_t commandSize = number < ENET_PROTOCOL_COMMAND_COUNT ? enet_protocol_command_size(number) : 0;
    if (commandSize == 0 || commandSize > sizeof(ENetProtocol) || offset + commandSize > size) break;
    ENetProtocol command;
    std::memcpy(&command, data + offset, commandSize);
    offset += commandSize;
    std::size_t dataLength = 0;
    switch (number) {
      case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
        dataLength = ENET_NET_TO_HOST_16(command.sendReliable.dataLength);
        break;
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        dataLength = ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength);
        break;
      case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        dataLength = ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength);
        break;
      case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
        dataLength = ENET_NET_TO_HOST_16(command.sendFragment.dataLength);
        const enet_uint32 total = ENET_NET_TO_HOST_32(command.sendFragment.totalLength);
        if (total > host->maximumPacketSize) {
          s->oversizedBytes = total;
          // The first fragment starts with the operation code, for the refusal's sake.
          if (ENET_NET_TO_HOST_32(command.sendFragment.fragmentOffset) == 0 && dataLength > 0 && offset < size)
            s->oversizedOp = data[offset];
          return 0;
        }
        break;
      }
      default:
        break;
    }
    offset += dataLength;
  }
  return 0;
}

void Server::Impl::CloseOversized(Session& s) {
  const std::string detail = std::to_string(s.oversizedBytes) + " bytes";
  if (s.introduced) Refuse(s, static_cast<Op>(s.oversizedOp), ErrorCode::MessageTooLarge, detail);
  Kick(s, DisconnectCause::MessageTooLarge, s.introduced);
}

}  // namespace Service
