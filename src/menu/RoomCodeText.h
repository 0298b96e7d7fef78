#pragma once
// What a player types or pastes as a room code, made into a code or refused with a message the
// screen shows. Spaces go, letters become upper case, and a pasted invitation link gives up the
// code it carries (its "code=" or "room=" value, or its last path segment).
#include <string>
#include <string_view>

namespace UI::Menu {

struct RoomCodeResult {
  std::string code;   // six room-code symbols when ok
  std::string error;  // a sentence for the player otherwise
  bool ok() const { return error.empty(); }
};

class RoomCodeText {
 public:
  static constexpr std::size_t kMaxInputBytes = 2048;  // longer pastes are refused before parsing

  RoomCodeText() = delete;
  static RoomCodeResult Clean(std::string_view input);
  // The clipboard rule: spaces removed and upper case; a code only if exactly six symbols.
  static bool FromClipboard(std::string_view text, std::string& code);
  static bool IsRoomCode(std::string_view text);
};

}  // namespace UI::Menu
