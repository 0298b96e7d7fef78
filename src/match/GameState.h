#pragma once
// Where the client is in its journey: the menu, a room's lobby, or a match.
#include <string>

namespace Gameplay {

enum class GameState : int { Menu = 0, Lobby = 1, Game = 2 };

const char* ToString(GameState state);

}  // namespace Gameplay
