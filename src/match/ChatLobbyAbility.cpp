/*
 * Sends and receives the room's chat lines. SendChatMessage cleans the text, spends a token from
 * the local bucket and passes the line to the lobby's view; it adds nothing to the history itself.
 * ReceiveChatMessage checks sender, size and pace, cleans the text again, appends it to the
 * bounded history and raises MessageAdded. Leaving the room empties the history and the receive
 * buckets.
 */
#include "src/match/ChatLobbyAbility.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/DeathAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/ChatText.h"
#include "src/match/GameLobby.h"
#include "src/networking/MessageInfo.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkView.h"
#include "src/networking/RpcNames.h"

namespace Gameplay::Networking {

VELLUMTIDE_LIFETIME_TYPE(ChatLobbyAbility, Vellumtide::UnitFramework::Ability<GameLobby>);

ChatLobbyAbility::ChatLobbyAbility() = default;
ChatLobbyAbility::~ChatLobbyAbility() = default;

namespace {

// A missing brain, body or death ability counts as alive.
bool LocalPlayerIsDead() {
  auto* brain = Vellumtide::LifetimeManagement::Lifetime::GetCached<Gameplay::Player::Brain>();
  if (brain == nullptr || brain->Body() == nullptr) return false;
  auto* death = brain->Body()->GetAbility<GameWorld::Characters::DeathAbility>();
  return death != nullptr && !death->IsAlive();
}

}  // namespace

void ChatLobbyAbility::Initialize() {
  Ability::Initialize();
  NetworkCallbacks::LeftRoom.Add(this, &ChatLobbyAbility::OnLeftRoom);
  GameLobby* lobby = Unit();
  if (lobby == nullptr || lobby->View() == nullptr) return;
  // The handler captures this, so Dispose has to unregister it before the ability goes away.
  lobby->View()->Register<int, std::string, bool>(
      RpcNames::ReceiveChatMessage, [this](int sender, const std::string& message, bool dead, const MessageInfo& info) {
        ReceiveChatMessage(sender, message, dead, info);
      });
}

void ChatLobbyAbility::Dispose() {
  Ability::Dispose();
  NetworkCallbacks::LeftRoom.Remove(this, &ChatLobbyAbility::OnLeftRoom);
  GameLobby* lobby = Unit();
  if (lobby != nullptr && lobby->View() != nullptr) lobby->View()->Unregister(RpcNames::ReceiveChatMessage);
}

// Refills by elapsed time, then spends one whole token if there is one. For example, with capacity
// 5 and interval 2, a bucket at 0.5 after 3 seconds holds 0.5 + 1.5 = 2 and keeps 1 after the
// call. A refusal still stores the refill, so fractions add up across calls.
bool ChatLobbyAbility::Take(Bucket& bucket, double capacity, double interval, double now) {
  bucket.tokens = std::min(capacity, bucket.tokens + (now - bucket.at) / interval);
  bucket.at = now;
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

int ChatLobbyAbility::SendTokens() const {
  // Until the first send the bucket holds zeros, so the full burst is reported instead.
  if (!sendBucketStarted_) return ChatLimits::kSendBurst;
  const double now = Engine::Time::realtimeSinceStartup();
  const double tokens =
      std::min<double>(ChatLimits::kSendBurst, sendBucket_.tokens + (now - sendBucket_.at) / ChatLimits::kSendInterval);
  // Same refill as Take but nothing is written back, so asking costs nothing. Rounding down fits
  // Take's need for a whole token: 1.9 reads as 1.
  return static_cast<int>(tokens);
}

bool ChatLobbyAbility::SendChatMessage(const std::string& message) {
  const std::string text = CleanChatText(message);
  // Empty text and a missing room are turned away before Take, so they use up no allowance.
  if (text.empty()) return false;
  GameLobby* lobby = Unit();
  if (lobby == nullptr || lobby->View() == nullptr || !Network::InRoom()) return false;
  const double now = Engine::Time::realtimeSinceStartup();
  if (!sendBucketStarted_) {
    sendBucket_ = Bucket{static_cast<double>(ChatLimits::kSendBurst), now};
    sendBucketStarted_ = true;
  }
  if (!Take(sendBucket_, ChatLimits::kSendBurst, ChatLimits::kSendInterval, now)) {
    Engine::Debug::LogWarning("Chat: too many messages, wait a moment", this);
    return false;
  }
  // The receiver compares this number with the sender in the message info. As for the slot below,
  // if kCachedPerPlayer were 3, sends 0, 1, 2, 3 would use slots 0, 1, 2, 0.
  const int actor = Network::LocalActor();
  // Each line replaces this player's line of kCachedPerPlayer sends ago in the room cache: the
  // cache holds a sender's latest lines only, in the order the server accepted them. The key names
  // no player (actor 0), so a leaver's lines stay in the history.
  const std::string key = std::string(RpcNames::ReceiveChatMessage) + "/" + std::to_string(actor) + "/" +
                          std::to_string(sent_++ % ChatLimits::kCachedPerPlayer);
  return lobby->View()->SendKeyed(RpcNames::ReceiveChatMessage, Service::RpcTarget::AllBufferedViaServer,
                                  {Service::Value(actor), Service::Value(text), Service::Value(LocalPlayerIsDead())},
                                  Service::CacheKey{key, 0});
}

void ChatLobbyAbility::ReceiveChatMessage(int sender, const std::string& message, bool deadMessage,
                                          const MessageInfo& info) {
  // The view's rule already dropped a call naming another sender; kept as the handler's own check.
  if (sender != info.sender) return;
  if (message.size() > ChatLimits::kMaxWireBytes) {
    Engine::Debug::LogWarning(
        "Chat: dropped a message of " + std::to_string(message.size()) + " bytes from " + std::to_string(sender), this);
    return;
  }
  const double now = Engine::Time::realtimeSinceStartup();
  // Buckets only for members present (a late joiner's history may name leavers: those lines were
  // paced when they were sent, and nobody can send in their name now).
  if (Network::FindPlayer(sender) != nullptr) {
    auto [it, fresh] = receiveBuckets_.try_emplace(sender);
    // Starts full at the number of lines the cache keeps per player, so a late joiner can take in
    // a member's whole cached history at once.
    if (fresh) it->second = Bucket{static_cast<double>(ChatLimits::kCachedPerPlayer), now};
    if (!Take(it->second, ChatLimits::kCachedPerPlayer, ChatLimits::kReceiveInterval, now)) {
      Engine::Debug::LogWarning("Chat: dropped a message from " + std::to_string(sender) + ", too many too fast", this);
      return;
    }
    // Forgetting all buckets gives each sender a full one again. This must stay after Take,
    // because clearing invalidates the iterator.
    if (receiveBuckets_.size() > 64) receiveBuckets_.clear();
  }
  std::string text = CleanChatText(message);
  if (text.empty()) return;
  // The line's writer and length, never its words.
  Engine::Debug::Log("Chat line from " + std::to_string(sender) + " (" + std::to_string(text.size()) + " bytes)");
  // Moves the text away, so the log line above has to read its size first.
  chatMessages.push_back(ChatMessage{sender, std::move(text), deadMessage});
  if (chatMessages.size() > ChatLimits::kMaxHistory) chatMessages.pop_front();
  // Listeners get a reference to the history's own entry, which ends when that entry is dropped or
  // the history is cleared; copy it to keep it.
  MessageAdded.Invoke(this, chatMessages.back());
}

void ChatLobbyAbility::OnLeftRoom() {
  // The send bucket is left as it is, so rejoining brings no fresh burst.
  chatMessages.clear();
  receiveBuckets_.clear();
  sent_ = 0;
}

}  // namespace Gameplay::Networking
