#pragma once
// The stateless challenge in front of the transport's connection slots. Before it connects, a
// client asks for a cookie in a plain datagram; the server answers from the request alone (no
// state kept) with a tag bound to the client's address and the time, and takes a transport
// connect only when it carries a fresh tag for the address it came from. A flood of forged or
// replayed connect datagrams thus never holds a slot. Wire format: docs/protocol.md, "Handshake".
#include <enet/enet.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace Service::Handshake {

inline constexpr std::uint8_t kVersion = 1;
// A request is padded so the answer is never larger: the server cannot be used to amplify.
inline constexpr std::size_t kRequestBytes = 64;
inline constexpr std::size_t kAnswerBytes = 21;
inline constexpr std::uint32_t kResendMs = 250;  // a client repeats its request while unanswered

enum class Status : std::uint8_t {
  Ok = 0,                  // the cookie goes in the connect's data
  ServerFull = 1,          // every connection slot is taken
  TooManyConnections = 2,  // this address holds as many connections as the server allows one address
  VersionMismatch = 3,     // the request's handshake version is not the server's
};

struct Request {
  std::uint8_t version = kVersion;
  std::uint64_t nonce = 0;  // echoed in the answer, so a forged answer is not believed
};

struct Answer {
  Status status = Status::Ok;
  std::uint64_t nonce = 0;
  std::uint32_t cookie = 0;
};

// True when the datagram starts with the handshake's marker (which no server-bound transport
// datagram does: it reads as peer 4095 with the compression flag, which the transport drops).
bool IsHandshake(const std::uint8_t* data, std::size_t size);

std::array<std::uint8_t, kRequestBytes> EncodeRequest(const Request& request);
std::array<std::uint8_t, kAnswerBytes> EncodeAnswer(const Answer& answer);
// False when the datagram is not a well-formed request (a short one is not answered).
bool ParseRequest(const std::uint8_t* data, std::size_t size, Request& out);
bool ParseAnswer(const std::uint8_t* data, std::size_t size, Answer& out);

// Sends one datagram on a transport host's socket, beside the transport's own traffic.
bool SendDatagram(ENetHost* host, const ENetAddress& to, const void* data, std::size_t size);

// For tools and tests that drive the transport by hand: asks for a cookie and waits for the
// answer on the host's socket (call before the host connects anywhere). False on no answer.
bool FetchCookie(ENetHost* host, const ENetAddress& server, Answer& out, std::uint32_t timeoutMs = 2000);

}  // namespace Service::Handshake
