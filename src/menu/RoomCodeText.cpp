/*
 * Turns free text into a room code through a chain of checks, from coarse to fine. Both entry
 * points first refuse oversized input, then strip spaces and raise the case. Clean goes on to
 * unpack links and picks the error that fits the first failed check, whereas FromClipboard accepts
 * the whole text or nothing and gives no reason.
 */
#include "src/menu/RoomCodeText.h"

#include <cctype>
#include <cstring>

#include "src/networking/NetworkingController.h"

namespace UI::Menu {

namespace {

using Gameplay::Networking::NetworkingController;

bool IsSymbol(char c) {
  // strchr also matches the terminating zero of the symbol list, so a zero character has to be
  // ruled out first.
  return c != '\0' && std::strchr(NetworkingController::roomSymbols, c) != nullptr;
}

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string UpperWithoutSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (IsAsciiSpace(c)) continue;
    // toupper is undefined for negative values other than EOF, which a plain char above 0x7F can
    // become; hence the cast.
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// The code inside an invitation link: a "code=" or "room=" query value, else the last non-empty
// path segment. `text` is already upper case without spaces.
std::string FromLink(const std::string& text) {
  // CODE= is looked for through the whole text before ROOM=, so it wins even when it comes second.
  // "JOIN?CODE=AB2CD3&X=1" yields "AB2CD3", ending at the ampersand.
  for (const char* key : {"CODE=", "ROOM="}) {
    const std::size_t at = text.find(key);
    if (at == std::string::npos) continue;
    const std::size_t begin = at + std::strlen(key);
    const std::size_t end = text.find_first_of("&#/", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  }
  std::string path = text;
  // The query goes first, then trailing slashes: "HOST/AB2CD3/?X=1" becomes "HOST/AB2CD3" and
  // gives "AB2CD3".
  const std::size_t cut = path.find_first_of("?#");
  if (cut != std::string::npos) path.resize(cut);
  while (!path.empty() && path.back() == '/') path.pop_back();
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool RoomCodeText::IsRoomCode(std::string_view text) {
  if (text.size() != static_cast<std::size_t>(NetworkingController::kRoomCodeLength)) return false;
  for (char c : text)
    if (!IsSymbol(c)) return false;
  return true;
}

bool RoomCodeText::FromClipboard(std::string_view text, std::string& code) {
  if (text.size() > kMaxInputBytes) return false;
  std::string candidate = UpperWithoutSpaces(text);
  if (!IsRoomCode(candidate)) return false;
  // Written only on success, so a refusal leaves the caller's string as it was.
  code = std::move(candidate);
  return true;
}

RoomCodeResult RoomCodeText::Clean(std::string_view input) {
  RoomCodeResult result;
  if (input.size() > kMaxInputBytes) {
    result.error = "That is too long for a room code";
    return result;
  }
  std::string text = UpperWithoutSpaces(input);
  if (text.empty()) {
    result.error = "Type the room code first";
    return result;
  }
  // Text with neither character is taken as a typed code and is not cut.
  if (text.find('/') != std::string::npos || text.find('=') != std::string::npos) text = FromLink(text);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Runs before isalnum, whose answer for bytes from 0x80 up depends on the locale.
    if (byte >= 0x80 || byte < 0x20 || byte == 0x7F) {
      result.error = "Room codes use only letters and digits";
      return result;
    }
  }
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      result.error = "Room codes use only letters and digits";
      return result;
    }
  }
  const auto length = static_cast<std::size_t>(NetworkingController::kRoomCodeLength);
  // Comes after the character checks, so "AB-2" is told about letters and digits rather than its
  // length. A link with an empty value, such as "CODE=", ends here with length 0.
  if (text.size() != length) {
    result.error = "A room code has 6 characters, not " + std::to_string(text.size());
    return result;
  }
  for (char c : text) {
    if (!IsSymbol(c)) {
      result.error =
          std::string("Room codes have no ") + c + ": they use the digits 2-9 and letters other than I, K and O";
      return result;
    }
  }
  // error stays empty on this path, which is what ok() tests.
  result.code = std::move(text);
  return result;
}

}  // namespace UI::Menu
