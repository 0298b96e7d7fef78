// The transport gives every connect datagram a connection slot before the server sees it, and a
// slot whose handshake is never finished stays taken for half a minute. So a connect is let
// through only with a cookie the server handed to that address moments before (a keyed hash of
// address, port and time: nothing is stored per request, and a forged source address never sees
// its cookie); one address holds at most `maxConnectionsPerAddress` slots; a handshake that is not
// finished within `handshakeTimeoutMs` loses its slot. What one address may make the server do
// is bounded too, across all its connections: messages, and datagrams before the transport.
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "service/protocol/Handshake.h"
#include "service/server/ServerImpl.h"

namespace Service {

namespace {

constexpr std::uint64_t kCookieWindowMs = 8000;  // a cookie is good for 8–16 s

}  // namespace

thread_local Server::Impl* Server::Impl::polling = nullptr;

void Server::Impl::InitHandshake() {
  if (RAND_bytes(handshakeSecret.data(), static_cast<int>(handshakeSecret.size())) != 1) {
    std::random_device device;
    for (auto& byte : handshakeSecret) byte = static_cast<unsigned char>(device());
  }
}

std::uint32_t Server::Impl::HandshakeCookie(const ENetAddress& address, std::uint64_t window) const {
  unsigned char input[14];
  std::memcpy(input, &address.host, 4);  // network order, as received
  input[4] = static_cast<unsigned char>(address.port >> 8);
  input[5] = static_cast<unsigned char>(address.port);
  for (int i = 0; i < 8; ++i) input[6 + i] = static_cast<unsigned char>(window >> (56 - 8 * i));
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), handshakeSecret.data(), static_cast<int>(handshakeSecret.size()), input, sizeof input, md,
       &length);
  return (std::uint32_t{md[0]} << 24) | (std::uint32_t{md[1]} << 16) | (std::uint32_t{md[2]} << 8) | md[3];
}

std::size_t Server::Impl::SlotsOf(std::uint32_t address) const {
  const auto range = std::equal_range(slotAddresses.begin(), slotAddresses.end(), address);
  return static_cast<std::size_t>(range.second - range.first);
}

void Server::Impl::AnswerHandshake(ENetHost* host) {
  Handshake::Request request;
  if (!Handshake::ParseRequest(host->receivedData, host->receivedDataLength, request)) return;
  Handshake::Answer answer;
  answer.nonce = request.nonce;
  const std::size_t cap = settings.maxConnectionsPerAddress;
  if (request.version != Handshake::kVersion)
    answer.status = Handshake::Status::VersionMismatch;
  else if (slotsInUse >= settings.maxPeers)
    answer.status = Handshake::Status::ServerFull;
  else if (cap != 0 && SlotsOf(host->receivedAddress.host) >= cap)
    answer.status = Handshake::Status::TooManyConnections;
  else
    answer.cookie = HandshakeCookie(host->receivedAddress, NowMs() / kCookieWindowMs);
  const auto encoded = Handshake::EncodeAnswer(answer);
  if (Handshake::SendDatagram(host, host->receivedAddress, encoded.data(), encoded.size())) ++stats.handshakesAnswered;
}

bool Server::Impl::ConnectAllowed(ENetHost* host, std::size_t offset) {
  const std::size_t size = host->receivedDataLength;
  const enet_uint8* data = host->receivedData;
  // Only a connect command means anything from a sender without a slot; the transport ignores
  // the rest, so it is dropped here unread.
  if (offset + sizeof(ENetProtocolConnect) > size ||
      (data[offset] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) {
    ++stats.handshakesRefused;
    return false;
  }
  ENetProtocolConnect connect;
  std::memcpy(&connect, data + offset, sizeof connect);
  const std::uint32_t cookie = ENET_NET_TO_HOST_32(connect.data);
  const std::uint64_t window = NowMs() / kCookieWindowMs;
  const ENetAddress& from = host->receivedAddress;
  if (cookie != HandshakeCookie(from, window) && (window == 0 || cookie != HandshakeCookie(from, window - 1))) {
    ++stats.handshakesRefused;
    return false;
  }
  const std::size_t cap = settings.maxConnectionsPerAddress;
  if (cap != 0 && SlotsOf(from.host) >= cap) {
    ++stats.handshakesRefused;
    return false;
  }
  return true;
}

void Server::Impl::WatchSlots(std::uint64_t now) {
  if (!host) return;
  if (handshakeSince.size() != host->peerCount) handshakeSince.assign(host->peerCount, 0);
  slotAddresses.clear();
  stats.handshakeSlots = 0;
  for (std::size_t i = 0; i < host->peerCount; ++i) {
    ENetPeer& peer = host->peers[i];
    if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
      handshakeSince[i] = 0;
      continue;
    }
    slotAddresses.push_back(peer.address.host);
    if (peer.state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) {
      handshakeSince[i] = 0;
      continue;
    }
    ++stats.handshakeSlots;
    if (handshakeSince[i] == 0) {
      handshakeSince[i] = now;
    } else if (now - handshakeSince[i] > settings.handshakeTimeoutMs) {
      // Nobody ever learns of a slot whose handshake did not finish: no session holds it.
      handshakeSince[i] = 0;
      ++stats.handshakesRefused;
      enet_peer_reset(&peer);
      slotAddresses.pop_back();
      --stats.handshakeSlots;
    }
  }
  slotsInUse = slotAddresses.size();
  std::sort(slotAddresses.begin(), slotAddresses.end());
  // Budgets are kept only for addresses that hold a slot, so the table is bounded by the slots.
  for (auto it = addressBudgets.begin(); it != addressBudgets.end();)
    it = SlotsOf(it->first) == 0 ? addressBudgets.erase(it) : std::next(it);
}

AddressBudget& Server::Impl::BudgetOf(std::uint32_t address, std::uint64_t now) {
  auto [it, added] = addressBudgets.try_emplace(address);
  AddressBudget& b = it->second;
  if (added) {
    b.messages = settings.messageBurstPerAddress;
    b.datagrams = settings.datagramBurstPerAddress;
    b.refilledMs = now;
  } else if (now > b.refilledMs) {
    const double elapsed = static_cast<double>(now - b.refilledMs) / 1000.0;
    b.refilledMs = now;
    b.messages = std::min(settings.messageBurstPerAddress, b.messages + elapsed * settings.messagesPerSecondPerAddress);
    b.datagrams =
        std::min(settings.datagramBurstPerAddress, b.datagrams + elapsed * settings.datagramsPerSecondPerAddress);
  }
  return b;
}

bool Server::Impl::TakeAddressMessage(const Session& s) {
  if (settings.messagesPerSecondPerAddress <= 0.0 || !s.peer) return true;
  AddressBudget& b = BudgetOf(s.peer->address.host, NowMs());
  if (b.messages < 1.0) return false;
  b.messages -= 1.0;
  return true;
}

bool Server::Impl::TakeAddressDatagram(std::uint32_t address) {
  if (settings.datagramsPerSecondPerAddress <= 0.0) return true;
  AddressBudget& b = BudgetOf(address, NowMs());
  if (b.datagrams < 1.0) return false;
  b.datagrams -= 1.0;
  return true;
}

}  // namespace Service
