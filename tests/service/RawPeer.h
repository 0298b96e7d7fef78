/*
 * Opens an ENet host for one outgoing connection, trades a handshake for a cookie and connects
 * with it, then records whatever arrives. The constructor only starts the connection: Pump has to
 * run until `connected` is set, and Hello then introduces the peer. Pump appends messages to
 * `received` in arrival order, and Count, Errors and SawError search that list without removing
 * anything, so old messages keep counting.
 */
#pragma once
// A bare transport peer that speaks the protocol by hand, for what the client library never
// sends: malformed messages, floods, silence, vanishing without a goodbye.
#include <enet/enet.h>

#include <string>
#include <vector>

#include "service/protocol/Handshake.h"
#include "service/protocol/Message.h"
#include "service/protocol/TransportMemory.h"

namespace Service::Test {

// `bytes` keeps the operation byte too, so a MessageReader can start from the beginning. An empty
// packet leaves `op` at zero.
struct RawMessage {
  Op op{};
  std::vector<char> bytes;
};

class RawPeer {
 public:
  // `from`: the local address to send from (any loopback address, 127.0.0.0/8), else the default.
  explicit RawPeer(std::uint16_t port, const char* from = nullptr) {
    InitializeTransport();
    ENetAddress local{};
    if (from) enet_address_set_host_ip(&local, from);
    host_ = enet_host_create(from ? &local : nullptr, 1, kChannelCount, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    Handshake::Answer answer;
    // Without an Ok answer peer_ stays null, and Send then does nothing.
    if (Handshake::FetchCookie(host_, address, answer)) {
      status = answer.status;
      if (answer.status == Handshake::Status::Ok)
        peer_ = enet_host_connect(host_, &address, kChannelCount, answer.cookie);
    }
  }
  ~RawPeer() {
    if (host_) enet_host_destroy(host_);  // no goodbye
  }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  void Pump() {
    // While frozen the host is not serviced, so ENet neither acknowledges nor resends.
    if (!host_ || frozen) return;
    ENetEvent e;
    while (enet_host_service(host_, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
        disconnected = true;
        cause = static_cast<DisconnectCause>(e.data);
      }
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        RawMessage m;
        const char* data = reinterpret_cast<const char*>(e.packet->data);
        // Copied because the packet is destroyed below.
        m.bytes.assign(data, data + e.packet->dataLength);
        // Going through uint8_t keeps bytes from 0x80 up positive where char is signed.
        if (!m.bytes.empty()) m.op = static_cast<Op>(static_cast<std::uint8_t>(m.bytes[0]));
        received.push_back(std::move(m));
        enet_packet_destroy(e.packet);
      }
    }
  }
  void Send(const char* data, std::size_t size, std::uint8_t channel = kReliableChannel) {
    if (!peer_) return;
    ENetPacket* p = enet_packet_create(data, size, channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
    enet_peer_send(peer_, channel, p);
    // Sends at once instead of at the next Pump, so even a frozen peer can still send.
    enet_host_flush(host_);
  }
  void Send(const MessageWriter& w, std::uint8_t channel = kReliableChannel) { Send(w.Data(), w.Size(), channel); }
  void Hello(const std::string& nickname) {
    MessageWriter w;
    w.Begin(Op::Hello).String("stowaway").String("1").Int(kProtocolVersion).String(nickname).String("");
    Send(w);
  }
  std::size_t Count(Op op) const {
    std::size_t n = 0;
    for (const auto& m : received) n += m.op == op ? 1 : 0;
    return n;
  }
  // Error codes received for operation `op` (any operation when op is 0).
  std::vector<ErrorCode> Errors(int op = 0) const {
    std::vector<ErrorCode> out;
    for (const auto& m : received) {
      if (m.op != Op::Error) continue;
      MessageReader r;
      r.Reset(m.bytes.data(), m.bytes.size());
      Op ignored{};
      std::int32_t failed = 0, code = 0;
      // An error carries its own op, then the failed operation, then the code. A message too short
      // for all three is skipped.
      if (r.ReadOp(ignored) && r.Int32(failed) && r.Int32(code) && (op == 0 || failed == op))
        out.push_back(static_cast<ErrorCode>(code));
    }
    return out;
  }
  bool SawError(Op op, ErrorCode code) const {
    for (ErrorCode c : Errors(static_cast<int>(op)))
      if (c == code) return true;
    return false;
  }

  // Counts UDP datagrams, not messages: ENet may pack several messages into one or split a large
  // one.
  std::uint32_t DatagramsReceived() const { return host_ ? host_->totalReceivedPackets : 0; }

  Handshake::Status status = Handshake::Status::ServerFull;  // the handshake's answer (no answer: full)
  bool connected = false;
  bool disconnected = false;
  bool frozen = false;  // stops reading and acknowledging, like a stalled phone
  DisconnectCause cause = DisconnectCause::None;
  std::vector<RawMessage> received;

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
};

}  // namespace Service::Test
