#pragma once
// The room's chat: every message goes to every client through the server (so all see one order,
// the writer included, and only once the server has it) and stays in the room's cache for late
// joiners, each sender's last few lines under rotating keys so one chatty player cannot fill it.
// The history lives for the stay in a room and is cleared on leaving.
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "engine/core/Event.h"
#include "src/framework/units/Ability.h"

namespace Gameplay {
class GameLobby;
}

namespace Gameplay::Networking {

struct MessageInfo;

class ChatLobbyAbility final : public Vellumtide::UnitFramework::Ability<GameLobby> {
 public:
  struct ChatMessage {
    int sender = 0;
    std::string message;
    bool deadMessage = false;
  };

  ChatLobbyAbility();
  ~ChatLobbyAbility() override;

  Engine::Event<ChatLobbyAbility*, const ChatMessage&> MessageAdded;

  const std::deque<ChatMessage>& ChatMessages() const { return chatMessages; }

  // Sends one line as the local player (dead or not, by the local character). False, and
  // nothing sent, for an empty line, outside a room, or faster than the chat's pace (logged).
  bool SendChatMessage(const std::string& message);

  // The local player's send allowance left now (tests and the input's hint).
  int SendTokens() const;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void ReceiveChatMessage(int sender, const std::string& message, bool deadMessage, const MessageInfo& info);
  void OnLeftRoom();
  struct Bucket {
    double tokens = 0.0;
    double at = 0.0;
  };
  static bool Take(Bucket& bucket, double capacity, double interval, double now);

  std::deque<ChatMessage> chatMessages;
  Bucket sendBucket_;
  bool sendBucketStarted_ = false;
  std::map<int, Bucket> receiveBuckets_;  // by sender, for the room's members only
  std::uint32_t sent_ = 0;                // rotates the cache slot of the local player's lines
};

}  // namespace Gameplay::Networking
