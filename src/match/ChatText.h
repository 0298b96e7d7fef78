#pragma once
// The rules a chat line obeys, on the writer's side and on every reader's: a bounded length, and
// text that is safe to show whatever arrived (invalid UTF-8, control and direction-override
// characters, line breaks, very long lines).
#include <cstddef>
#include <string>
#include <string_view>

namespace Gameplay::Networking {

struct ChatLimits {
  // What a player may type, in characters (code points).
  static constexpr std::size_t kMaxCharacters = 120;
  // What a reader accepts on the wire, in bytes: the longest typed line is at most four bytes a
  // character. Longer calls are forged and dropped whole.
  static constexpr std::size_t kMaxWireBytes = kMaxCharacters * 4;
  // The writer's pace: a burst, then one message every kSendInterval seconds.
  static constexpr int kSendBurst = 5;
  static constexpr double kSendInterval = 1.0;
  // A reader's pace per sender: room for every cached line of that sender at once (a late joiner
  // receives them together), then twice the writer's pace.
  static constexpr int kCachedPerPlayer = 24;
  static constexpr double kReceiveInterval = 0.5;
  // The history one client keeps; the oldest line goes first.
  static constexpr std::size_t kMaxHistory = 200;
};

// One line made safe to show: every invalid UTF-8 sequence becomes U+FFFD, line breaks and tabs
// become spaces, other control characters and the direction overrides are removed, runs of spaces
// collapse, both ends are trimmed, and the text stops after `maxCharacters` characters.
std::string CleanChatText(std::string_view raw, std::size_t maxCharacters = ChatLimits::kMaxCharacters);

// The number of code points in valid UTF-8 (each invalid byte counts as one).
std::size_t Utf8Length(std::string_view text);

}  // namespace Gameplay::Networking
