/*
 * Encodes and parses a request and an answer datagram that travel outside ENet's own protocol, and
 * uses them to fetch a cookie over an ENet host's socket. Both start with a shared marker and a
 * kind byte, and their numbers go highest byte first, so the layout doesn't depend on the machine.
 * FetchCookie repeats its request until an answer carries the same nonce or time runs out.
 */
#include "service/protocol/Handshake.h"

#include <chrono>
#include <cstring>
#include <random>

namespace Service::Handshake {

namespace {

constexpr std::uint8_t kMarker[6] = {0xff, 0xff, 'S', 'T', 'W', 'Y'};
constexpr std::uint8_t kKindRequest = 1;
constexpr std::uint8_t kKindAnswer = 2;

void Put64(std::uint8_t* out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(v >> (56 - 8 * i));
}
std::uint64_t Get64(const std::uint8_t* in) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | in[i];
  return v;
}

}  // namespace

// The size test comes first so that memcmp can't read past a short datagram. Kind and exact length
// are left to the parsers.
bool IsHandshake(const std::uint8_t* data, std::size_t size) {
  return size >= sizeof kMarker && std::memcmp(data, kMarker, sizeof kMarker) == 0;
}

// Layout: marker in bytes 0 to 5, kind 6, version 7, nonce 8 to 15. ParseRequest must keep the
// same offsets.
std::array<std::uint8_t, kRequestBytes> EncodeRequest(const Request& request) {
  std::array<std::uint8_t, kRequestBytes> out{};
  std::memcpy(out.data(), kMarker, sizeof kMarker);
  out[6] = kKindRequest;
  out[7] = request.version;
  Put64(out.data() + 8, request.nonce);
  return out;
}

// Layout: marker 0 to 5, kind 6, version 7, status 8, nonce 9 to 16, cookie 17 to 20.
std::array<std::uint8_t, kAnswerBytes> EncodeAnswer(const Answer& answer) {
  std::array<std::uint8_t, kAnswerBytes> out{};
  std::memcpy(out.data(), kMarker, sizeof kMarker);
  out[6] = kKindAnswer;
  out[7] = kVersion;
  out[8] = static_cast<std::uint8_t>(answer.status);
  Put64(out.data() + 9, answer.nonce);
  for (int i = 0; i < 4; ++i) out[17 + i] = static_cast<std::uint8_t>(answer.cookie >> (24 - 8 * i));
  return out;
}

// The version is passed on unjudged, so the caller can still answer a request whose version
// differs.
bool ParseRequest(const std::uint8_t* data, std::size_t size, Request& out) {
  if (size != kRequestBytes || !IsHandshake(data, size) || data[6] != kKindRequest) return false;
  out.version = data[7];
  out.nonce = Get64(data + 8);
  return true;
}

bool ParseAnswer(const std::uint8_t* data, std::size_t size, Answer& out) {
  if (size != kAnswerBytes || !IsHandshake(data, size) || data[6] != kKindAnswer) return false;
  // Keeps the cast below to known values; a status added after VersionMismatch needs this bound
  // raised.
  if (data[8] > static_cast<std::uint8_t>(Status::VersionMismatch)) return false;
  out.status = static_cast<Status>(data[8]);
  out.nonce = Get64(data + 9);
  out.cookie = 0;
  for (int i = 0; i < 4; ++i) out.cookie = (out.cookie << 8) | data[17 + i];
  return true;
}

bool SendDatagram(ENetHost* host, const ENetAddress& to, const void* data, std::size_t size) {
  if (!host) return false;
  ENetBuffer buffer;
  buffer.data = const_cast<void*>(data);
  buffer.dataLength = size;
  return enet_socket_send(host->socket, &to, &buffer, 1) == static_cast<int>(size);
}

// Blocks for up to about timeoutMs. True means a matching answer came, whatever its status, so
// check out.status before using the cookie. Other datagrams read from the socket meanwhile are
// discarded, so call this before the host has live connections.
bool FetchCookie(ENetHost* host, const ENetAddress& server, Answer& out, std::uint32_t timeoutMs) {
  if (!host) return false;
  Request request;
  request.nonce = std::random_device{}() | (static_cast<std::uint64_t>(std::random_device{}()) << 32);
  const auto encoded = EncodeRequest(request);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    // The result is ignored because a lost or failed send is repeated after kResendMs.
    SendDatagram(host, server, encoded.data(), encoded.size());
    const auto resend = std::chrono::steady_clock::now() + std::chrono::milliseconds(kResendMs);
    while (std::chrono::steady_clock::now() < std::min(resend, deadline)) {
      enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
      // Waits in slices of 20 ms, so the resend time and the deadline are overrun only slightly.
      if (enet_socket_wait(host->socket, &wait, 20) != 0 || !(wait & ENET_SOCKET_WAIT_RECEIVE)) continue;
      std::uint8_t data[256];
      ENetBuffer buffer{data, sizeof data};
      ENetAddress from{};
      const int got = enet_socket_receive(host->socket, &from, &buffer, 1);
      if (got <= 0) continue;
      Answer answer;
      // Address and nonce must both match, so a late answer to an earlier call is skipped.
      if (from.host == server.host && from.port == server.port &&
          ParseAnswer(data, static_cast<std::size_t>(got), answer) && answer.nonce == request.nonce) {
        out = answer;
        return true;
      }
    }
  }
  return false;
}

}  // namespace Service::Handshake
