/*
 * Turns raw chat bytes into one bounded line of valid UTF-8, and counts the code points of a
 * string. Both public functions walk their input through Next, which moves on by at least one byte
 * a call, so the loops end on whatever bytes arrive. CleanChatText sorts each code point into
 * space, hidden or visible and re-encodes the visible ones with Append. Nothing is kept between
 * calls.
 */
#include "src/match/ChatText.h"

#include <algorithm>
#include <cstdint>

namespace Gameplay::Networking {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`, advancing past it; an invalid sequence (bad lead, missing or bad
// continuation, overlong form, surrogate, past U+10FFFF) yields U+FFFD and advances one byte.
char32_t Next(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::uint8_t lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // Checked before a continuation byte is read, so a character cut off at the end of the input
  // cannot read past it.
  if (i + static_cast<std::size_t>(length) > s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < length; ++k) {
    const std::uint8_t c = byte(i + static_cast<std::size_t>(k));
    if ((c & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
  }
  // C0 AF decodes to 0x2F, below the two-byte minimum of 0x80, so it is refused here; AF then
  // fails as a lead byte, which makes two U+FFFD in all.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(length);
  return cp;
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsSpace(char32_t cp) {
  return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == 0x2028 || cp == 0x2029;
}

// Characters that draw nothing or rearrange what follows: C0 and C1 controls, DEL, the
// direction marks, embeddings, overrides and isolates, and the byte-order mark.
bool IsHidden(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x200E && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

}  // namespace

std::string CleanChatText(std::string_view raw, std::size_t maxCharacters) {
  std::string out;
  out.reserve(std::min(raw.size(), maxCharacters * 4));
  std::size_t characters = 0;
  bool pendingSpace = false;
  std::size_t i = 0;
  while (i < raw.size() && characters < maxCharacters) {
    const char32_t cp = Next(raw, i);
    // Tested before IsHidden, which also matches tabs and line breaks and would drop them, joining
    // the words around them.
    if (IsSpace(cp)) {
      // A run is only noted here, so it costs one space however long it is, and none before the
      // first visible character.
      pendingSpace = !out.empty();
      continue;
    }
    if (IsHidden(cp)) continue;
    if (pendingSpace) {
      out.push_back(' ');
      ++characters;
      pendingSpace = false;
      if (characters >= maxCharacters) break;
    }
    Append(out, cp);
    ++characters;
  }
  return out;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    Next(text, i);
    ++n;
  }
  return n;
}

}  // namespace Gameplay::Networking
