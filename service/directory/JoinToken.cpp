/*
 * Builds and checks signed join tokens. A token is a version byte, the length-prefixed node, room
 * and user id, an operation byte, an eight-byte expiry, the length-prefixed nonce, and finally an
 * HMAC-SHA256 over everything before it. Signing and verifying both compute the MAC over those raw
 * bytes, so the writer and the parser must agree on field order and widths. The verifier also
 * remembers accepted nonces until they expire, which is what makes a token single-use.
 */
#include "service/directory/JoinToken.h"

#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace Service::Directory {

namespace {

constexpr char kVersion = 1;
constexpr std::size_t kMacBytes = 32;
constexpr std::size_t kNonceBytes = 16;

void PutField(std::string& out, std::string_view field) {
  // The length travels as two bytes, high byte first: 300 becomes 1 and 44. Longer fields are cut
  // at 65535 so the prefix always matches the bytes that follow.
  const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(field.size(), 0xffff));
  out += static_cast<char>(n >> 8);
  out += static_cast<char>(n & 0xff);
  out.append(field.data(), n);
}

bool GetField(std::string_view& in, std::string& out) {
  if (in.size() < 2) return false;
  const std::size_t n = (static_cast<std::uint8_t>(in[0]) << 8) | static_cast<std::uint8_t>(in[1]);
  if (in.size() < 2 + n) return false;
  out.assign(in.data() + 2, n);
  // Consumes the field from the caller's view, so successive calls walk through the token; on
  // failure the view stays where it was.
  in.remove_prefix(2 + n);
  return true;
}

std::string Body(const JoinTicket& t) {
  // The version is part of the signed bytes, so changing it breaks the MAC.
  std::string out(1, kVersion);
  PutField(out, t.node);
  PutField(out, t.room);
  PutField(out, t.userId);
  out += static_cast<char>(t.op);
  const auto e = static_cast<std::uint64_t>(t.expiresMs);
  for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((e >> shift) & 0xff);
  PutField(out, t.nonce);
  return out;
}

std::string Mac(std::string_view body, std::string_view secret) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(body.data()), body.size(), md, &length);
  return std::string(reinterpret_cast<const char*>(md), length);
}

}  // namespace

std::string_view ToString(TokenCheck check) {
  switch (check) {
    case TokenCheck::Ok:
      return "Ok";
    case TokenCheck::Invalid:
      return "Invalid";
    case TokenCheck::Expired:
      return "Expired";
    case TokenCheck::Replayed:
      return "Replayed";
  }
  return "Unknown";
}

ErrorCode ErrorFor(TokenCheck check) {
  switch (check) {
    case TokenCheck::Ok:
      return ErrorCode::Ok;
    case TokenCheck::Expired:
      return ErrorCode::TokenExpired;
    case TokenCheck::Replayed:
      return ErrorCode::TokenReplayed;
    case TokenCheck::Invalid:
      break;
  }
  // Invalid ends up here, as would a value outside the enum.
  return ErrorCode::InvalidToken;
}

std::string SignJoinToken(JoinTicket ticket, std::string_view secret) {
  if (ticket.nonce.empty()) {
    ticket.nonce.resize(kNonceBytes);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(ticket.nonce.data()), static_cast<int>(kNonceBytes)) != 1)
      return {};  // no randomness: no token rather than a guessable one
  }
  std::string body = Body(ticket);
  return body + Mac(body, secret);
}

bool ParseJoinToken(std::string_view token, JoinTicket& out) {
  // The shortest length let through is 33 bytes, the version plus the MAC, which keeps the
  // subtraction below from wrapping.
  if (token.size() < 1 + kMacBytes || token[0] != kVersion) return false;
  std::string_view in = token.substr(1, token.size() - 1 - kMacBytes);
  JoinTicket t;
  // Nine bytes must remain for the fixed part: one for the operation and eight for the expiry.
  if (!GetField(in, t.node) || !GetField(in, t.room) || !GetField(in, t.userId) || in.size() < 9) return false;
  t.op = static_cast<Op>(static_cast<std::uint8_t>(in[0]));
  std::uint64_t e = 0;
  for (int i = 1; i <= 8; ++i) e = (e << 8) | static_cast<std::uint8_t>(in[static_cast<std::size_t>(i)]);
  t.expiresMs = static_cast<std::int64_t>(e);
  in.remove_prefix(9);
  // Leftover bytes are refused, so a token has exactly one reading. The output is assigned only
  // after this, and a failed parse leaves it untouched.
  if (!GetField(in, t.nonce) || !in.empty()) return false;
  out = std::move(t);
  return true;
}

TokenVerifier::TokenVerifier(std::string secret, std::string nodeId, std::size_t maxRemembered)
    : secret_(std::move(secret)), nodeId_(std::move(nodeId)), maxRemembered_(maxRemembered) {}

TokenCheck TokenVerifier::Verify(std::string_view token, std::int64_t nowMs, JoinTicket& out) {
  // Parsing fills the output before the signature is checked, so callers may rely on its fields
  // only when the result is Ok.
  if (!ParseJoinToken(token, out) || secret_.size() < kMinSecretBytes) return TokenCheck::Invalid;
  const std::string_view body = token.substr(0, token.size() - kMacBytes);
  const std::string expected = Mac(body, secret_);
  // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not reveal how
  // much of a guessed MAC was right.
  if (expected.size() != kMacBytes || CRYPTO_memcmp(expected.data(), token.data() + body.size(), kMacBytes) != 0)
    return TokenCheck::Invalid;
  if (out.node != nodeId_ || (out.op != Op::JoinRoom && out.op != Op::JoinRandom) || out.nonce.size() != kNonceBytes)
    return TokenCheck::Invalid;
  if (out.expiresMs <= nowMs) return TokenCheck::Expired;
  // Pruning comes before the size check, so expired nonces do not use up room that new tokens
  // need.
  while (!usedOrder_.empty() && usedOrder_.front().first <= nowMs) {
    used_.erase(usedOrder_.front().second);
    usedOrder_.pop_front();
  }
  if (used_.count(out.nonce)) return TokenCheck::Replayed;
  // Full of unexpired nonces: refuse rather than forget one that could then be replayed.
  if (used_.size() >= maxRemembered_) return TokenCheck::Invalid;
  used_.emplace(out.nonce, out.expiresMs);
  // Expiry order: tokens are signed with one lifetime, so they mostly arrive in order; an
  // out-of-order one only stays a little longer.
  usedOrder_.emplace_back(std::max(out.expiresMs, usedOrder_.empty() ? 0 : usedOrder_.back().first), out.nonce);
  return TokenCheck::Ok;
}

}  // namespace Service::Directory
