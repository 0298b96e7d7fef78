/*
 * Copies a name one UTF-8 sequence at a time, giving up at the first invalid one and leaving
 * control characters out.
 */
#include "service/server/Names.h"

namespace Service {

namespace {

// Length of the UTF-8 sequence at text[i] and its code point; 0 when it is not a valid one.
std::size_t DecodeOne(std::string_view text, std::size_t i, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  // The smallest code point that needs this length; anything below is an overlong form. Bytes C0
  // 80 decode to 0, under 0x80, and are refused.
  char32_t least = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop, so a sequence cut off at the end is never read past the text.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::optional<std::string> CleanName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t length = DecodeOne(text, i, cp);
    if (length == 0) return std::nullopt;
    const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
    if (!control) out.append(text.substr(i, length));
    i += length;
  }
  // Text made of nothing but control characters gives an empty string, not nullopt.
  return out;
}

}  // namespace Service
