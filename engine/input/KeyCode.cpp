/*
 * Converts between key names and KeyCode values in both directions through one constant table,
 * indexed by the numeric value of the enum. Going from text to key, it searches the table without
 * regard to case and then tries a few shorter spellings; going from key to text, it does a
 * bounds-checked lookup. Neither direction reports an error: unknown text becomes KeyCode::None
 * and an out-of-range key becomes "None". A name taken from the table converts back to the same
 * key, so names can be stored and read again.
 */
#include "engine/input/KeyCode.h"

#include <cctype>

namespace Engine {
namespace {
// The order must follow the KeyCode enum exactly, since both functions cast between position and
// enum value: "A" sits at 1 and "Alpha0" at 27, so those must be the values of the matching
// enumerators. A new key needs its name at the same position here. Too many names fail to compile,
// but too few compile and leave null pointers at the end, which the search below would turn into a
// string_view, and that is undefined behaviour.
constexpr const char* kNames[kKeyCodeCount] = {"None",
                                               "A",
                                               "B",
                                               "C",
                                               "D",
                                               "E",
                                               "F",
                                               "G",
                                               "H",
                                               "I",
                                               "J",
                                               "K",
                                               "L",
                                               "M",
                                               "N",
                                               "O",
                                               "P",
                                               "Q",
                                               "R",
                                               "S",
                                               "T",
                                               "U",
                                               "V",
                                               "W",
                                               "X",
                                               "Y",
                                               "Z",
                                               "Alpha0",
                                               "Alpha1",
                                               "Alpha2",
                                               "Alpha3",
                                               "Alpha4",
                                               "Alpha5",
                                               "Alpha6",
                                               "Alpha7",
                                               "Alpha8",
                                               "Alpha9",
                                               "Space",
                                               "Return",
                                               "Escape",
                                               "Backspace",
                                               "Tab",
                                               "Delete",
                                               "Insert",
                                               "Home",
                                               "End",
                                               "PageUp",
                                               "PageDown",
                                               "UpArrow",
                                               "DownArrow",
                                               "LeftArrow",
                                               "RightArrow",
                                               "LeftShift",
                                               "RightShift",
                                               "LeftControl",
                                               "RightControl",
                                               "LeftAlt",
                                               "RightAlt",
                                               "F1",
                                               "F2",
                                               "F3",
                                               "F4",
                                               "F5",
                                               "F6",
                                               "F7",
                                               "F8",
                                               "F9",
                                               "F10",
                                               "F11",
                                               "F12",
                                               "Minus",
                                               "Equals",
                                               "Comma",
                                               "Period",
                                               "Slash",
                                               "Semicolon",
                                               "Quote",
                                               "LeftBracket",
                                               "RightBracket",
                                               "Backslash",
                                               "BackQuote",
                                               "Keypad0",
                                               "Keypad1",
                                               "Keypad2",
                                               "Keypad3",
                                               "Keypad4",
                                               "Keypad5",
                                               "Keypad6",
                                               "Keypad7",
                                               "Keypad8",
                                               "Keypad9",
                                               "KeypadEnter",
                                               "Mouse0",
                                               "Mouse1",
                                               "Mouse2"};

// Whole-string comparison, so "Enter" does not match "KeypadEnter". Letters are folded with the C
// library's tolower, which follows the current C locale.
bool EqualNoCase(std::string_view a, std::string_view b) {
  // Equal lengths are what make indexing b with a's index valid in the loop.
  if (a.size() != b.size()) return false;
  // The casts to unsigned char matter: tolower is undefined for negative values other than EOF,
  // and a plain char above 127 can be negative.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

// Table names are tried first, then the aliases, so an alias can never hide a real name.
// Surrounding spaces are not trimmed, and empty text matches nothing and gives None.
KeyCode KeyCodeFromName(std::string_view name) {
  // Starts at 1 because "None" needs no match: it falls through to the final return, which gives
  // the same result. A single letter such as "w" is found here, as the letter keys are named by
  // one character.
  for (int i = 1; i < kKeyCodeCount; ++i)
    if (EqualNoCase(name, kNames[i])) return static_cast<KeyCode>(i);
  // The table calls this key "Return", so KeyCodeName gives that spelling back even when the key
  // was read as "Enter".
  if (EqualNoCase(name, "Enter")) return KeyCode::Return;
  // A bare digit means the top-row key, not the keypad one: "7" gives Alpha0 + 7, which is Alpha7.
  // This relies on Alpha0 to Alpha9 being consecutive and ascending in the enum.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
  // Callers cannot tell a misspelt name from an explicit "None".
  return KeyCode::None;
}

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* KeyCodeName(KeyCode key) {
  const int i = static_cast<int>(key);
  // Both bounds are checked because a KeyCode may have been cast from an arbitrary integer,
  // including a negative one.
  return i >= 0 && i < kKeyCodeCount ? kNames[i] : "None";
}

}  // namespace Engine
