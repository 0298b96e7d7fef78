#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "service/protocol/Protocol.h"

// Join tokens: a node that sends a client to another node signs what the client may do there
// (which node, which room, which user id, which operation, until when) with the secret all nodes
// share. The target node checks the signature without asking anyone and accepts each token once.
namespace Service::Directory {

struct JoinTicket {
  std::string node;  // the node that must accept it
  std::string room;
  std::string userId;          // the identity the client keeps on that node
  Op op = Op::JoinRoom;        // what the client asked for (JoinRoom or JoinRandom): failures answer it
  std::int64_t expiresMs = 0;  // wall clock, ms since the Unix epoch
  std::string nonce;           // random; a used nonce is refused until the token would have expired
};

enum class TokenCheck : std::uint8_t { Ok, Invalid, Expired, Replayed };
std::string_view ToString(TokenCheck check);
ErrorCode ErrorFor(TokenCheck check);

inline constexpr std::size_t kMinSecretBytes = 16;

// A token for `ticket` (a fresh nonce is drawn when it has none): bytes, opaque to clients.
std::string SignJoinToken(JoinTicket ticket, std::string_view secret);

// Reads a token's fields without checking them (to answer a refused one on the right operation).
bool ParseJoinToken(std::string_view token, JoinTicket& out);

class TokenVerifier {
 public:
  TokenVerifier(std::string secret, std::string nodeId, std::size_t maxRemembered = 100000);
  // Ok only for an authentic, unexpired, unused token addressed to this node; `out` holds the
  // fields whenever they could be read.
  TokenCheck Verify(std::string_view token, std::int64_t nowMs, JoinTicket& out);

 private:
  std::string secret_;
  std::string nodeId_;
  std::size_t maxRemembered_;
  std::unordered_map<std::string, std::int64_t> used_;          // nonce -> expiry
  std::deque<std::pair<std::int64_t, std::string>> usedOrder_;  // expiry order for pruning
};

}  // namespace Service::Directory
