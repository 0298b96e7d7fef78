/*
 * Signs tickets with SignJoinToken and checks what TokenVerifier and ParseJoinToken make of the
 * resulting tokens. The clock is a plain number passed to Verify, so expiry and replay are tested
 * without sleeping. A TokenVerifier remembers the nonces it has accepted, so the order of calls on
 * one instance matters: the first Verify of a token answers Ok and the next one Replayed.
 */
#include <gtest/gtest.h>

#include "service/directory/JoinToken.h"

namespace Service::Directory {
namespace {

const std::string kSecret = "0123456789abcdef-shared-by-nodes";

// Leaves the nonce unset, because SignJoinToken supplies one. That is why two calls with the same
// expiry give two tokens that one verifier accepts separately.
JoinTicket Ticket(std::int64_t expiresMs) {
  JoinTicket t;
  t.node = "node-b";
  t.room = "QWE234";
  t.userId = "00112233445566778899aabbccddeeff";
  t.op = Op::JoinRoom;
  t.expiresMs = expiresMs;
  return t;
}

TEST(JoinTokenTest, OnlyAnAuthenticUnusedUnexpiredTokenForThisNodeIsAccepted) {
  const std::int64_t now = 1'800'000'000'000;
  const std::string good = SignJoinToken(Ticket(now + 5000), kSecret);
  ASSERT_FALSE(good.empty());
  std::string tampered = good;
  // This edit and the one to the last byte keep the token's length, so a size check alone could
  // not refuse either.
  tampered[10] ^= 1;
  std::string badMac = good;
  badMac.back() ^= 0x80;
  JoinTicket random = Ticket(now + 5000);
  random.op = Op::CreateRoom;
  struct Case {
    const char* what;
    std::string token;
    std::string verifierNode;
    TokenCheck expected;
  };
  const std::vector<Case> cases = {
      {"another secret", SignJoinToken(Ticket(now + 5000), "another-secret-of-enough-bytes"), "node-b",
       TokenCheck::Invalid},
      {"a changed field", tampered, "node-b", TokenCheck::Invalid},
      {"a changed signature", badMac, "node-b", TokenCheck::Invalid},
      {"another node's token", SignJoinToken(Ticket(now + 5000), kSecret), "node-c", TokenCheck::Invalid},
      {"an operation tokens do not grant", SignJoinToken(random, kSecret), "node-b", TokenCheck::Invalid},
      {"truncated", good.substr(0, good.size() - 1), "node-b", TokenCheck::Invalid},
      {"empty", "", "node-b", TokenCheck::Invalid},
      {"garbage", std::string(64, '\x01'), "node-b", TokenCheck::Invalid},
      {"expired", SignJoinToken(Ticket(now - 1), kSecret), "node-b", TokenCheck::Expired},
      {"good", good, "node-b", TokenCheck::Ok},
  };
  for (const Case& c : cases) {
    // Built for each case because the node name is fixed at construction, and so that no case
    // meets a nonce remembered from an earlier one.
    TokenVerifier verifier(kSecret, c.verifierNode);
    JoinTicket out;
    EXPECT_EQ(verifier.Verify(c.token, now, out), c.expected) << c.what;
  }
  TokenVerifier verifier(kSecret, "node-b");
  JoinTicket out;
  ASSERT_EQ(verifier.Verify(good, now, out), TokenCheck::Ok);
  EXPECT_EQ(out.room, "QWE234");
  EXPECT_EQ(out.userId, Ticket(0).userId);
  EXPECT_EQ(out.op, Op::JoinRoom);
  // At now + 1000 the token has 4000 ms left, so only the remembered nonce refuses it. At now +
  // 6000 it is past its expiry of now + 5000, and the answer changes from Replayed to Expired.
  EXPECT_EQ(verifier.Verify(good, now + 1000, out), TokenCheck::Replayed);
  EXPECT_EQ(verifier.Verify(good, now + 6000, out), TokenCheck::Expired) << "once expired it stays refused";
  EXPECT_EQ(ErrorFor(TokenCheck::Replayed), ErrorCode::TokenReplayed);
  EXPECT_EQ(ErrorFor(TokenCheck::Expired), ErrorCode::TokenExpired);
  EXPECT_EQ(ErrorFor(TokenCheck::Invalid), ErrorCode::InvalidToken);
}

TEST(JoinTokenTest, TokensCarryTheirOperationAndFreshNonces) {
  JoinTicket t = Ticket(123456789);
  t.op = Op::JoinRandom;
  const std::string first = SignJoinToken(t, kSecret);
  const std::string second = SignJoinToken(t, kSecret);
  EXPECT_NE(first, second) << "each token gets its own nonce";
  JoinTicket read;
  ASSERT_TRUE(ParseJoinToken(first, read));
  EXPECT_EQ(read.op, Op::JoinRandom);
  EXPECT_EQ(read.expiresMs, 123456789);
  EXPECT_EQ(read.nonce.size(), 16u);
}

TEST(JoinTokenTest, TheReplayMemoryIsBoundedAndForgetsExpiredNonces) {
  const std::int64_t now = 1'000'000;
  // Room for two nonces. The first two tokens fill it until now + 100, so the third is refused
  // although it is valid in itself. At now + 200 both have expired, and the token that runs until
  // now + 500 finds space.
  TokenVerifier verifier(kSecret, "node-b", 2);
  JoinTicket out;
  EXPECT_EQ(verifier.Verify(SignJoinToken(Ticket(now + 100), kSecret), now, out), TokenCheck::Ok);
  EXPECT_EQ(verifier.Verify(SignJoinToken(Ticket(now + 100), kSecret), now, out), TokenCheck::Ok);
  EXPECT_EQ(verifier.Verify(SignJoinToken(Ticket(now + 100), kSecret), now, out), TokenCheck::Invalid)
      << "full of unexpired nonces: refuse rather than forget one";
  EXPECT_EQ(verifier.Verify(SignJoinToken(Ticket(now + 500), kSecret), now + 200, out), TokenCheck::Ok)
      << "expired nonces make room";
}

TEST(JoinTokenTest, AShortSecretVerifiesNothing) {
  TokenVerifier verifier("short", "node-b");
  JoinTicket out;
  // The expiry of 2000 lies after the clock's 1000 and the node name matches, so neither of them
  // explains the refusal.
  EXPECT_EQ(verifier.Verify(SignJoinToken(Ticket(2000), "short"), 1000, out), TokenCheck::Invalid);
}

}  // namespace
}  // namespace Service::Directory
