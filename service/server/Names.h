#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Service {

// Names other players see (nicknames, room names): nothing when `text` is not valid UTF-8
// (overlong forms, surrogates and code points past U+10FFFF included), otherwise `text` without
// its control characters (C0, DEL and C1), so a name cannot break a line or drive a terminal.
std::optional<std::string> CleanName(std::string_view text);

}  // namespace Service
