#pragma once
// Who won a match, and why the sabotage station ended it.
namespace Gameplay {

enum class GameWinType : int { Crewmates = 0, Impostors = 1 };
enum class GameWinCause : int { Voting = 0, Sabotage = 1 };

const char* ToString(GameWinType type);
const char* ToString(GameWinCause cause);

}  // namespace Gameplay
